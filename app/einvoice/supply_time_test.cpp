// The time of supply of an invoice header: blank, one date or a period of real dates.
#include "app/einvoice/supply_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace app::einvoice {
namespace {

struct SupplyCase {
  const char* field;
  bool valid;
  const char* from;
  const char* to;
};

class SupplyTimeTest : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(SupplyTimeTest, ReadsDatesAndPeriods) {
  const SupplyCase& c = GetParam();
  const std::optional<SupplyTime> t = supply_time(c.field);
  ASSERT_EQ(t.has_value(), c.valid) << c.field;
  if (!t) return;
  EXPECT_EQ(t->from, c.from);
  EXPECT_EQ(t->to, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SupplyTimeTest,
    ::testing::Values(SupplyCase{"                 ", true, "", ""},
                      SupplyCase{"24.12.26         ", true, "24.12.26", ""},
                      SupplyCase{"01.12.26-31.12.26", true, "01.12.26", "31.12.26"},
                      SupplyCase{"29.02.28", true, "29.02.28", ""},
                      SupplyCase{"05.05.26-05.05.26", true, "05.05.26", "05.05.26"},
                      SupplyCase{"29.02.27", false, "", ""},   // no leap year
                      SupplyCase{"31.04.26", false, "", ""},
                      SupplyCase{"32.12.26", false, "", ""},
                      SupplyCase{"1.12.26", false, "", ""},
                      SupplyCase{"31.12.26-01.12.26", false, "", ""},  // ends before it starts
                      SupplyCase{"01.12.26 31.12.26", false, "", ""},
                      SupplyCase{"Dezember", false, "", ""}));

}  // namespace
}  // namespace app::einvoice
