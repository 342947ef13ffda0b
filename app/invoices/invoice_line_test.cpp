#include "app/invoices/invoice_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/cp437.h"

namespace app::invoices {
namespace {

std::string line_of(std::string_view quantity, std::string_view vat_key, std::string_view discount,
                    std::string_view price) {
  std::string line = empty_line();
  set_field_text(line, kQuantityField, quantity);
  set_field_text(line, kVatKeyField, vat_key);
  set_field_text(line, kDiscountField, discount);
  set_field_text(line, kPriceField, price);
  return line;
}

TEST(InvoiceLineTest, EmptyLineHasTheSeparatorsAtTheFieldBorders) {
  EXPECT_EQ(empty_line(),
            "│      │     │    │                                   │ │  │         │         │"_cp);
  EXPECT_FALSE(is_used(empty_line()));
  std::string line = empty_line();
  set_field_text(line, kTextField, "Schrauben M4, verzinkt, 100 Stueck im Karton");
  EXPECT_TRUE(is_used(line));
  EXPECT_EQ(line.size(), 80u) << "a text too long for its field is cut";
  EXPECT_EQ(field_text(line, kTextField), "Schrauben M4, verzinkt, 100 Stueck ");
  EXPECT_EQ(line.substr(54, 1), "\xB3");
}

struct SumCase {
  const char* name;
  const char* quantity;
  const char* discount;
  const char* price;
  const char* sum;
  friend void PrintTo(const SumCase& c, std::ostream* out) { *out << c.name; }
};

class LineSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(LineSumTest, SumFromQuantityPriceAndDiscount) {
  const SumCase& c = GetParam();
  EXPECT_EQ(line_sum_text(line_of(c.quantity, "", c.discount, c.price)), c.sum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSumTest,
    ::testing::Values(SumCase{"NoQuantityCountsAsOne", "", "", "   100.00", "   100.00"},
                      SumCase{"QuantityZeroCountsAsOne", "0", "", "     5.00", "     5.00"},
                      SumCase{"DecimalQuantity", "2.5", "", "    10.00", "    25.00"},
                      SumCase{"QuantityWithoutPriceHasNoSum", "3", "", "", "         "},
                      // 2 x 19.99 = 39.98, less 10 % = 35.982
                      SumCase{"DiscountThenCents", "2", "10", "    19.99", "    35.98"},
                      // 0.05 less 50 % is half a cent: away from zero
                      SumCase{"HalfCentRoundsUp", "1", "50", "     0.05", "     0.03"},
                      SumCase{"Discount99", "1", "99", "   100.00", "     1.00"},
                      SumCase{"WidestSum", "9999", "", "   100.00", "999900.00"},
                      SumCase{"OneMillionShowsZero", "10000", "", "   100.00", "     0.00"},
                      SumCase{"PriceOfZeroShowsZero", "4", "", "        0", "     0.00"},
                      SumCase{"NegativeQuantity", "-2", "", "    10.00", "   -20.00"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct PriceCase {
  const char* name;
  const char* typed;
  int type;
  double rate;
  const char* stored;
  friend void PrintTo(const PriceCase& c, std::ostream* out) { *out << c.name; }
};

class PriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceTest, NormalisedPrice) {
  const PriceCase& c = GetParam();
  EXPECT_EQ(normalise_price(c.typed, c.type, c.rate), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceTest,
    ::testing::Values(PriceCase{"PlainAmount", "12,5", kNetInvoice, 19, "    12.50"},
                      PriceCase{"PlainAmountKeepsItsCents", "  3.456", kGrossInvoice, 19, "     3.46"},
                      PriceCase{"BlankStaysBlank", "", kNetInvoice, 19, "         "},
                      PriceCase{"ZeroIsBlank", "0.00", kNetInvoice, 19, "         "},
                      PriceCase{"NotANumberIsBlank", "abc", kNetInvoice, 19, "         "},
                      PriceCase{"WidestAmount", "999999.99", kNetInvoice, 19, "999999.99"},
                      PriceCase{"TooWideIsBlank", "1000000", kNetInvoice, 19, "         "},
                      PriceCase{"GrossToNetOnNetInvoice", "#119", kNetInvoice, 19, "   100.00"},
                      PriceCase{"GrossToNetWithComma", "#1,19", kNetInvoice, 19, "     1.00"},
                      // 10 / 1.07 = 9.3457...
                      PriceCase{"GrossToNetRoundsToCents", "#10", kNetInvoice, 7, "     9.35"},
                      PriceCase{"NetToGrossOnGrossInvoice", "#100", kGrossInvoice, 19, "   119.00"},
                      PriceCase{"NetToGrossWithoutVatType", "#100", kGrossWithoutVat, 19, "   119.00"},
                      PriceCase{"NetToGrossAtSevenPercent", "#10", kGrossInvoice, 7, "    10.70"},
                      PriceCase{"RateZeroKeepsTheAmount", "#50", kGrossInvoice, 0, "    50.00"},
                      // 999999.90 + 19 % = 1189999.88: too wide
                      PriceCase{"ConvertedTooWideIsBlank", "#999999.9", kGrossInvoice, 19, "         "}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(InvoiceLineTest, TypedKeysDiscountsAndQuantitiesNormalised) {
  const std::pair<const char*, const char*> vat[] = {
      {"1", "1"}, {"2", "2"}, {"0", " "}, {"3", " "}, {" ", " "}, {"x", " "}};
  for (auto [typed, stored] : vat) EXPECT_EQ(normalise_vat_key(typed), stored) << typed;
  const std::pair<const char*, const char*> discount[] = {
      {"1 ", " 1"}, {"99", "99"}, {" 7", " 7"}, {"0 ", "  "}, {"00", "  "}, {"-5", "  "}, {"  ", "  "}};
  for (auto [typed, stored] : discount) EXPECT_EQ(normalise_discount(typed), stored) << typed;
  const std::pair<const char*, const char*> quantity[] = {
      {"2,5  ", "2.5  "}, {"1,2,3", "1.2,3"}, {"4    ", "4    "}};
  for (auto [typed, stored] : quantity) EXPECT_EQ(normalise_quantity(typed), stored) << typed;
}

TEST(InvoiceLineTest, VatKeySelectsTheRate) {
  const std::pair<const char*, int> keys[] = {{" ", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"x", 0}};
  for (auto [key, slot] : keys) EXPECT_EQ(vat_rate_slot(line_of("", key, "", "")), slot) << key;
}

}  // namespace
}  // namespace app::invoices
