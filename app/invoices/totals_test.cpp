#include "app/invoices/totals.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/invoices/invoice_line.h"
#include "runtime/numbers.h"

namespace app::invoices {
namespace {

std::string line_of(std::string_view vat_key, std::string_view sum) {
  std::string line = empty_line();
  set_field_text(line, kVatKeyField, vat_key);
  set_field_text(line, kSumField, sum);
  return line;
}

// Lines at all three keys: S0 = 100.00 + 10.05 = 110.05, S1 = 50.00, S2 = 30.00, and a line
// without a sum.
const std::vector<std::string> kLines = {line_of(" ", "   100.00"), line_of("1", "    50.00"),
                                         empty_line(),              line_of("2", "    30.00"),
                                         line_of(" ", "    10.05"), line_of("1", "         ")};
const std::array<double, 3> kRates = {19, 7, 0};

struct TotalsCase {
  const char* name;
  int type;
  double discount;
  const char* sum;
  const char* payable;
  friend void PrintTo(const TotalsCase& c, std::ostream* out) { *out << c.name; }
};

class RunningTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(RunningTotalsTest, SumAndPayableAmount) {
  const TotalsCase& c = GetParam();
  const RunningTotals t = running_totals(kLines, c.type, kRates, c.discount);
  EXPECT_EQ(runtime::AMOUNT_TEXT(t.sum, 11, true), c.sum);
  EXPECT_EQ(runtime::AMOUNT_TEXT(t.payable, 11, true), c.payable);
}

// T = 190.05 for every type. Net: VAT 110.05 x 19 % = 20.9095 -> 20.91, 50.00 x 7 % = 3.50,
// 30.00 x 0 % = 0; G = 214.46; discount 10 % of G = 21.446 -> 21.45; payable 193.01.
// Gross: G = T = 190.05; 10 % = 19.005 -> 19.01; payable 171.04.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningTotalsTest,
    ::testing::Values(TotalsCase{"NetWithDiscount", kNetInvoice, 10, "     190.05", "     193.01"},
                      TotalsCase{"NetWithoutDiscount", kNetInvoice, 0, "     190.05", "     214.46"},
                      // 12.5 % of 214.46 = 26.8075 -> 26.81
                      TotalsCase{"NetWithHalfPercent", kNetInvoice, 12.5, "     190.05", "     187.65"},
                      TotalsCase{"GrossWithDiscount", kGrossInvoice, 10, "     190.05", "     171.04"},
                      TotalsCase{"GrossWithoutVatWithDiscount", kGrossWithoutVat, 10, "     190.05",
                                 "     171.04"},
                      TotalsCase{"GrossWithoutDiscount", kGrossInvoice, 0, "     190.05", "     190.05"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(RunningTotalsTest, NoLinesGiveZero) {
  const RunningTotals t = running_totals({}, kNetInvoice, kRates, 10);
  EXPECT_EQ(runtime::AMOUNT_TEXT(t.sum, 11, true), "       0.00");
  EXPECT_EQ(runtime::AMOUNT_TEXT(t.payable, 11, true), "       0.00");
}

TEST(RunningTotalsTest, EachRatesVatIsRoundedBeforeAdding) {
  // 0.05 at 10 % twice: each rate's VAT 0.005 -> 0.01, so G = 0.10 + 0.02; the unrounded
  // sum of the VAT (0.01) would give 0.11.
  const std::vector<std::string> lines = {line_of(" ", "     0.05"), line_of("1", "     0.05")};
  const RunningTotals t = running_totals(lines, kNetInvoice, {10, 10, 0}, 0);
  EXPECT_EQ(runtime::AMOUNT_TEXT(t.payable, 11, true), "       0.12");
}

TEST(RateSumsTest, SumsByTheRateTheKeySelects) {
  const RateSums s = rate_sums(kLines);
  EXPECT_DOUBLE_EQ(s.by_rate[0], 110.05);
  EXPECT_DOUBLE_EQ(s.by_rate[1], 50);
  EXPECT_DOUBLE_EQ(s.by_rate[2], 30);
  // A sum too wide shows as 0.00 and adds nothing.
  EXPECT_DOUBLE_EQ(rate_sums(std::vector<std::string>{line_of("1", "     0.00")}).total(), 0);
}

}  // namespace
}  // namespace app::invoices
