// Choosing a customer: the dialog's masks, the chosen record in the variables, and the
// ways no customer is chosen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/customers/customers.h"
#include "app/customers/customers_testing.h"
#include "recfiles/recfiles.h"

namespace app::customers {
namespace {

using app::testing::image_row;

class PickCustomerTest : public testing::CustomersTest {
 protected:
  void add_three() {
    add({.such = "MEIER", .adr = {"Meier GmbH", "Hauptstr. 1"}, .id = "   1"});
    add({.such = "MUELLER", .adr = {"Karl Mueller"}, .id = "   2"});
    add({.such = "SCHMIDT", .adr = {"Schmidt & Co"}, .id = "   3"});
  }
  // The row of the latest wait that holds text, or an empty text.
  std::string row_with(std::string_view text, std::size_t wait = SIZE_MAX) const {
    const auto& waits = console.images_at_waits();
    const auto& image = waits.at(wait == SIZE_MAX ? waits.size() - 1 : wait);
    for (int r = 0; r < 25; ++r)
      if (image_row(image, r).find(text) != std::string::npos) return image_row(image, r);
    return {};
  }
};

TEST_F(PickCustomerTest, ChosenCustomerIsReadAndCurrent) {
  add_three();
  vars::V_SET("ku_such", 0, "SCHMIDT");  // a term left over is not where the dialog starts
  console.type({"\r", "\x1b"});          // an empty term; the record box shows the first
  std::int16_t status = PICK_CUSTOMER("Kunde zum Test:");
  EXPECT_EQ(status, 27);
  EXPECT_NE(row_with("Kunde zum Test:", 0).size(), 0u) << "the search mask's title";

  console.type({"M", "U", "\r"});
  console.type({"\r"});
  status = PICK_CUSTOMER("Kunde wählen:");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(value("ku_such"), "MUELLER");
  EXPECT_EQ(value("ku_id"), "   2");
  EXPECT_TRUE(file().has_current());
  // The record box shows the key and the address lines.
  EXPECT_NE(row_with(" Kunde: ").size(), 0u);
  EXPECT_NE(row_with(" MUELLER ").size(), 0u);
  EXPECT_NE(row_with(" Karl Mueller ").size(), 0u);
  // The file stands on the customer: the next one follows it.
  file().PLUS();
  ASSERT_EQ(file().error_code(), 0);
  EXPECT_EQ(value("ku_such"), "SCHMIDT");
}

TEST_F(PickCustomerTest, NoCustomerInAnEmptyFile) {
  console.type({"\r", " "});  // the report box of the empty file is acknowledged
  const std::int16_t status = PICK_CUSTOMER("Kunde wählen:");
  EXPECT_NE(status, 0);
  EXPECT_NE(status, 27);
  EXPECT_EQ(console.keys_left(), 0u);
}

}  // namespace
}  // namespace app::customers
