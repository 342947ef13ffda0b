#include "app/invoices/working_set.h"

#include <gtest/gtest.h>

#include "app/invoices/invoice_line.h"
#include "app/invoices/invoice_testing.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace app::invoices {
namespace {

using WorkingSetTest = testing::InvoiceTest;

struct NumberCase {
  const char* name;
  std::string file;  // empty name: no file
  bool exists;
  const char* number;
  friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }
};

class InvoiceNumberTest : public testing::InvoiceTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(InvoiceNumberTest, NewInvoiceProposesTheFirstLine) {
  const NumberCase& c = GetParam();
  if (c.exists) runtime::testing::TempDir::write(std::string(kInvoiceNumberFile), c.file);
  vars::V_SET("r_nr", 1, "ALT");
  CLEAR_INVOICE();
  EXPECT_EQ(vars::V_GET("r_nr", 1), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InvoiceNumberTest,
    ::testing::Values(NumberCase{"CrLf", "R-1234\r\n999\r\n", true, "R-1234  "},
                      NumberCase{"Lf", "000815\n999\n", true, "000815  "},
                      NumberCase{"NoLineEnd", "42", true, "42      "},
                      NumberCase{"EndOfFileMark", "77\x1a" "88\r\n", true, "77      "},
                      NumberCase{"LongerThanTheField", "123456789\r\n", true, "12345678"},
                      NumberCase{"EmptyFile", "", true, "        "},
                      NumberCase{"EmptyFirstLine", "\r\n5\r\n", true, "        "},
                      NumberCase{"NoFile", "", false, "        "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkingSetTest, ClearingEmptiesTheInvoiceAndKeepsTermsTextsAndDunningDate) {
  runtime::testing::TempDir::write(std::string(kInvoiceNumberFile), "4711\r\n");
  WorkingSet& set = working_set();
  set.type = kGrossInvoice;
  set_field_text(set.line(7), kTextField, "Beratung");
  set_field_text(set.line(100), kPriceField, "    10.00");
  for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, "Zeile " + std::to_string(k));
  for (int k = 1; k <= 5; ++k) vars::V_SET("r_text", k, "Text");
  const std::pair<const char*, const char*> cleared[] = {
      {"r_abschlag", "12.50"}, {"r_rabatt", "10"}, {"r_kuid", "17"}, {"r_kommentar", "Notiz"},
      {"r_leistung", "01.12.26"}, {"r_bestellnr", "B-42"}};
  for (auto [name, value] : cleared) vars::V_SET(name, 1, value);
  vars::V_SET("r_datum", 1, "01.02.93");
  vars::V_SET("r_zbe", 1, "3");
  vars::V_SET("r_tex1", 1, "4");
  vars::V_SET("r_tex2", 1, "5");
  vars::V_SET("r_madat", 1, "15.03.93");
  const std::string kept[] = {vars::V_GET("r_zbe", 1), vars::V_GET("r_tex1", 1),
                              vars::V_GET("r_tex2", 1), vars::V_GET("r_madat", 1)};

  CLEAR_INVOICE();

  EXPECT_EQ(set.type, kNoType);
  for (int n = 1; n <= kLineCount; ++n) ASSERT_EQ(set.line(n), empty_line()) << n;
  EXPECT_EQ(LAST_USED_LINE(), 0);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(vars::V_GET("r_adr", k), std::string(40, ' '));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(vars::V_GET("r_text", k), std::string(64, ' '));
  for (auto [name, value] : cleared) {
    const vars::Descriptor d = vars::V_DESC(name);
    EXPECT_EQ(vars::V_GET(name, 1), vars::VD_EMPTY(d)) << name;
  }
  EXPECT_EQ(vars::V_GET("r_nr", 1), "4711    ");
  EXPECT_EQ(vars::V_GET("r_datum", 1), vars::V_GET("datum", 1));
  EXPECT_EQ(vars::V_GET("r_zbe", 1), kept[0]);
  EXPECT_EQ(vars::V_GET("r_tex1", 1), kept[1]);
  EXPECT_EQ(vars::V_GET("r_tex2", 1), kept[2]);
  EXPECT_EQ(vars::V_GET("r_madat", 1), kept[3]);
}

TEST_F(WorkingSetTest, LastUsedLineIsTheHighestLineNotEmpty) {
  WorkingSet& set = working_set();
  EXPECT_EQ(LAST_USED_LINE(), 0);
  set_field_text(set.line(5), kUnitField, "Stk");
  set_field_text(set.line(37), kArticleField, "A1");
  EXPECT_EQ(LAST_USED_LINE(), 37) << "the gap at 6..36 does not end the count";
  set_field_text(set.line(100), kVatKeyField, "1");
  EXPECT_EQ(LAST_USED_LINE(), 100);
  set.line(100) = empty_line();
  set.line(37) = empty_line();
  EXPECT_EQ(LAST_USED_LINE(), 5);
}

TEST_F(WorkingSetTest, LineSumWritesTheSumFieldOnly) {
  std::string& line = working_set().line(3);
  set_field_text(line, kQuantityField, "2");
  set_field_text(line, kPriceField, "    10.00");
  set_field_text(line, kDiscountField, "50");
  std::string expected = line;
  set_field_text(expected, kSumField, "    10.00");
  LINE_SUM(3);
  EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace app::invoices
