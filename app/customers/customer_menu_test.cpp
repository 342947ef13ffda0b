// The menus of the customer file: which key opens what, and the ways back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/customers/customers.h"
#include "app/customers/customers_testing.h"
#include "platform/cp437.h"

namespace app::customers {
namespace {

class CustomerMenuTest : public testing::CustomersTest {};

TEST_F(CustomerMenuTest, KeysOpenTheSubMenusAndLeadBack) {
  const std::string menu = "Kundenkartei KORVALIS:", screen = "Kunden Bildschirmlisten:",
                    printer = "Kunden Druckerlisten:";
  struct Step {
    std::string key;
    std::string seen;  // a text of the screen at that key's wait
  };
  const std::vector<Step> steps = {
      {"4", menu},
      {"9", screen},  // no choice: a beep, the menu waits on
      {"0", screen},
      {"5", menu},
      {"\x1b", printer},
      {"5", menu},
      {"1", printer},
      {"\x1b", "Kundenliste Drucker:"},  // ESC in the selection dialog ends the list
      {"0", printer},
      {"2", menu},
      {"\x1b", std::string("Kunde ändern:"_cp)},
      {"0", menu},
  };
  for (const Step& s : steps) console.type_key(s.key);
  customer_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.beeps(), 1);
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_TRUE(shows(waits[i], {steps[i].seen})) << "before key " << i << " " << steps[i].key;
}

}  // namespace
}  // namespace app::customers
