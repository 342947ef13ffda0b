#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"

namespace app::openitems {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string& kEnter = testing::kEnter;
const std::string& kEsc = testing::kEsc;

class MaintenanceTest : public testing::OpenItemsTest {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    add({.nr = "R0000001", .betrag = "119", .kuid = "12"});
    add({.nr = "R0000002", .betrag = "20", .kuid = "12"});
    recfiles::XSAM& customers = xsam_file(kCustomerFile);
    customers.CLEARVARS();
    vars::V_SET("ku_such", 1, "MEIER");
    vars::V_SET("ku_id", 1, "12");
    vars::V_SET("ku_adr", 1, "Meier KG");
    vars::V_SET("ku_adr", 2, "Hauptstr. 1");
    vars::V_SET("ku_anrede", 1, "Sehr geehrter Herr Meier,");
    vars::V_SET("ku_buha", 1, "Meier Buchhaltung");
    customers.ADDREC();
    ASSERT_EQ(customers.error_code(), 0);
  }
};

TEST_F(MaintenanceTest, APaidItemLeavesTheFileAndTheStatement) {
  type({"R0000001", kEnter, kEnter, "j"});
  enter_payment();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr(" Diesen Posten als Bezahlt ansehen (J/N)? "));
  EXPECT_THAT(screens().back(), HasSubstr(" Rechnung R0000001 vom 01.12.26 \x81" "ber DM      119.00 "));
  EXPECT_FALSE(find("R0000001"));
  EXPECT_TRUE(find("R0000002"));

  vars::V_SET("ku_id", 1, "12");
  type({kEnter});
  CUSTOMER_STATEMENT(StatementCall::kMenu);
  EXPECT_THAT(screens().back(), Not(HasSubstr("R0000001")));
  EXPECT_THAT(screens().back(), HasSubstr("R0000002"));
}

// Today's currency follows the amount in the boxes and in the mask of changing.
TEST_F(MaintenanceTest, TheCurrencyFollowsTheAmountInBoxAndMask) {
  runtime::SET_CURRENCY("EUR");
  type({"R0000002", kEnter, kEnter, "n"});
  enter_payment();
  const std::string amount = std::string(6, ' ') + "20.00";  // the 11 characters of ma_betrag
  EXPECT_THAT(screens().back(), HasSubstr(" Rechnung R0000002 vom 01.12.26 \x81" "ber " + amount + " EUR "));
  type({"R0000002", kEnter, kEnter, kEsc});
  change_item();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr(" Rechnung >R0000002< vom >01.12.26< \x81" "ber >" + amount + "< EUR "));
}

TEST_F(MaintenanceTest, NoKeepsTheItem) {
  type({"R0000002", kEnter, kEnter, "n"});
  delete_item();
  EXPECT_TRUE(find("R0000002"));
  type({"R0000002", kEnter, kEnter, "J"});
  delete_item();
  EXPECT_THAT(screens().back(), HasSubstr(" Diesen Posten l\x94schen (J/N)? "));
  EXPECT_FALSE(find("R0000002"));
  EXPECT_TRUE(find("R0000001"));
}

// ESC in the selection dialog ends payment, deletion and change with nothing changed,
// although the item read last is still in the variables.
TEST_F(MaintenanceTest, EscInThePickChangesNothing) {
  const struct {
    const char* name;
    std::function<void()> run;
  } operations[] = {{"payment", enter_payment}, {"delete", delete_item}, {"change", change_item}};
  for (const auto& op : operations) {
    SCOPED_TRACE(op.name);
    ASSERT_TRUE(find("R0000001"));
    vars::V_SET("ma_betrag", 1, "1");  // a change that must not reach the file
    const std::string before = app::testing::file_bytes("2_MAHN.DAT");
    type({kEsc, "j"});
    op.run();
    EXPECT_EQ(console.keys_left(), 1u) << "no question after ESC";
    EXPECT_EQ(app::testing::file_bytes("2_MAHN.DAT"), before);
    ASSERT_TRUE(find("R0000001"));
    EXPECT_EQ(vars::V_GETREAL("ma_betrag", 1), 119);
    // The key meant for a question that never came.
    EXPECT_EQ(runtime::READ_KEY(), "j");
  }
}

TEST_F(MaintenanceTest, ChangeWritesTheItemBackAlsoAfterEsc) {
  type({"R0000001", kEnter, kEnter, "Neue Adresse", kEsc});
  change_item();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("OP-\x8E" "ndern:"));
  ASSERT_TRUE(find("R0000001"));
  EXPECT_THAT(vars::V_GET("ma_adr", 1), HasSubstr("Neue Adresse"));
}

TEST_F(MaintenanceTest, AddingCopiesTheChosenCustomer) {
  // The customer; past address, salutation and accounting name to the number; the date;
  // the amount; to the last field and out.
  type({"MEIER", kEnter, kEnter});
  for (int i = 0; i < 8; ++i) type({kEnter});
  type({"R0000009", kEnter, "05.12.26", kEnter, "55", testing::kPgDn, kEnter});
  add_item_by_hand();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_TRUE(find("R0000009"));
  EXPECT_EQ(vars::V_GETREAL("ma_betrag", 1), 55);
  EXPECT_EQ(vars::V_GET("ma_vom", 1), "05.12.26");
  EXPECT_EQ(vars::V_GET("ma_kuid", 1), "  12");
  EXPECT_THAT(vars::V_GET("ma_adr", 2), HasSubstr("Hauptstr. 1"));
  EXPECT_THAT(vars::V_GET("ma_anrede", 1), HasSubstr("Sehr geehrter Herr Meier,"));
  EXPECT_THAT(vars::V_GET("ma_buhaid", 1), HasSubstr("Meier Buchhaltung"));
}

TEST_F(MaintenanceTest, AddingNeedsAnAmountAndANumber) {
  const std::string before = app::testing::file_bytes("2_MAHN.DAT");
  // ESC in the customer pick: the mask starts empty. No amount: the box, ESC abandons.
  type({kEsc, "Adresse", testing::kPgDn, kEnter, kEsc});
  add_item_by_hand();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("Der Posten mu\xE1 einen Betrag"));
  EXPECT_EQ(app::testing::file_bytes("2_MAHN.DAT"), before);

  // An amount but no number: the other box; ENTER goes back to the mask, and leaving it
  // with ESC checks again; ESC at the box abandons.
  type({kEsc});
  for (int i = 0; i < 10; ++i) type({kEnter});
  type({"12", testing::kPgDn, kEnter, kEnter, kEsc, kEsc});
  add_item_by_hand();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(screens_with("Der Posten mu\xE1 eine Nummer").size(), 2u);
  EXPECT_EQ(app::testing::file_bytes("2_MAHN.DAT"), before);

  // The box's ENTER returns to the mask with what was typed; the number completes it.
  type({kEsc});
  for (int i = 0; i < 8; ++i) type({kEnter});
  type({"R0000010", testing::kPgDn, kEnter, kEnter});
  for (int i = 0; i < 10; ++i) type({kEnter});
  type({"30", testing::kPgDn, kEnter});
  add_item_by_hand();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_TRUE(find("R0000010"));
  EXPECT_EQ(vars::V_GETREAL("ma_betrag", 1), 30);
}

// ESC leaves the mask like any other key: the checks follow and a complete item is added.
TEST_F(MaintenanceTest, EscInTheMaskStillChecksAndAdds) {
  type({kEsc});
  for (int i = 0; i < 8; ++i) type({kEnter});  // to the number
  type({"R0000011", kEnter, kEnter, "40", kEsc});
  add_item_by_hand();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(screens_with("Der Posten mu\xE1").empty());
  ASSERT_TRUE(find("R0000011"));
  EXPECT_EQ(vars::V_GETREAL("ma_betrag", 1), 40);
}

}  // namespace
}  // namespace app::openitems
