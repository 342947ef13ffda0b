// The time of supply of the header: blank, one date or a period; the mask asks again for
// anything else, or drops it on ESC.
#include "app/einvoice/supply_time.h"

#include <gtest/gtest.h>

#include <string>

#include "app/invoices/invoice_testing.h"
#include "app/invoices/invoices.h"
#include "runtime/text.h"

namespace app::invoices {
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
  const std::optional<einvoice::SupplyTime> t = einvoice::supply_time(c.field);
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

class SupplyFieldTest : public testing::InvoiceTest {
 protected:
  // Each character of a text as a key of its own.
  static std::vector<std::string> keys(std::initializer_list<std::string> parts) {
    std::vector<std::string> k;
    for (const std::string& p : parts) {
      if (p.size() > 1 && p[0] != '\0' && p[0] != '\x1b')
        for (char c : p) k.emplace_back(1, c);
      else
        k.push_back(p);
    }
    return k;
  }
};

TEST_F(SupplyFieldTest, AWrongDateIsCorrectedOrDropped) {
  const std::string enter = "\r", clear = "\x19";
  // A day that does not exist; ENTER at the box goes back to the field, where a period is
  // typed; then once more a wrong one, dropped with ESC at the box.
  for (const std::string& k :
       keys({"2", "1", enter, clear, "32.12.26", esc(), enter, clear, "01.12.26-31.12.26", esc(),
             "2", enter, clear, "31.12.26-01.12.26", esc(), esc(), "0"}))
    console.type({k});
  invoice_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shown_at_a_wait("TT.MM.JJ-TT.MM.JJ eingeben!"));
  EXPECT_EQ(vars::V_GET("r_leistung", 1), std::string(17, ' '));
}

TEST_F(SupplyFieldTest, APeriodTypedIsKept) {
  const std::string enter = "\r", clear = "\x19";
  for (const std::string& k :
       keys({"2", "1", enter, clear, "01.12.26-31.12.26", enter, "B-42", esc(), "0"}))
    console.type({k});
  invoice_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_FALSE(shown_at_a_wait("TT.MM.JJ-TT.MM.JJ eingeben!"));
  EXPECT_EQ(vars::V_GET("r_leistung", 1), "01.12.26-31.12.26");
  EXPECT_EQ(runtime::TRIM(vars::V_GET("r_bestellnr", 1)), "B-42");
}

}  // namespace
}  // namespace app::invoices
