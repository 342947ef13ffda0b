// The time of supply of the header: the mask asks again for anything but blank, one date
// or a period, or drops it on ESC.
#include <gtest/gtest.h>

#include <string>

#include "app/invoices/invoice_testing.h"
#include "app/invoices/invoices.h"
#include "runtime/text.h"

namespace app::invoices {
namespace {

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
