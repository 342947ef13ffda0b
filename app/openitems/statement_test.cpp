#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"

namespace app::openitems {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A whole screen row.
std::string row(std::string text) {
  text.resize(80, ' ');
  return text + "\n";
}

class StatementTest : public testing::OpenItemsTest {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    add({.nr = "R0000003", .betrag = "50", .stat = "2", .dat = {"10.12.26", "20.12.26"}, .kuid = "12"});
    add({.nr = "R0000001", .betrag = "119", .kuid = "12"});
    add({.nr = "R0000002", .betrag = "999", .kuid = "7"});
    add({.nr = "R0000004", .betrag = "888", .kuid = "13"});
    vars::V_SET("ku_id", 1, "12");
    vars::V_SET("ku_buha", 1, "Meier KG");
  }
};

TEST_F(StatementTest, ListsTheCustomersItemsOnlyWithTheirSum) {
  type({testing::kEnter});
  EXPECT_EQ(CUSTOMER_STATEMENT(StatementCall::kSilent), 0);
  ASSERT_EQ(console.images_at_waits().size(), 1u) << "one page, its end prompt";
  const std::string screen = screens()[0];
  EXPECT_THAT(screen, HasSubstr("Offene Posten Meier KG"));
  EXPECT_THAT(screen, HasSubstr("Beleg     vom            Betrag  Mahnstufe und Mahndaten"));
  const std::string blank_date(8, ' ');
  EXPECT_THAT(screen, HasSubstr(row("R0000001  01.12.26       119.00    " + blank_date + " " +
                                    blank_date + " " + blank_date + " " + blank_date)));
  EXPECT_THAT(screen, HasSubstr(row("R0000003  01.12.26        50.00  2 10.12.26 20.12.26 " +
                                    blank_date + " " + blank_date)));
  EXPECT_THAT(screen, Not(HasSubstr("R0000002")));
  EXPECT_THAT(screen, Not(HasSubstr("R0000004")));
  EXPECT_THAT(screen, HasSubstr(row("Summe: 169.00")));
}

TEST_F(StatementTest, EscAtTheEndIsReturned) {
  type({testing::kEsc});
  EXPECT_EQ(CUSTOMER_STATEMENT(StatementCall::kSilent), 27);
}

TEST_F(StatementTest, ACustomerWithoutItems) {
  vars::V_SET("ku_id", 1, "99");
  EXPECT_EQ(CUSTOMER_STATEMENT(StatementCall::kSilent), 0);
  EXPECT_TRUE(console.images_at_waits().empty()) << "the silent statement shows nothing";

  type({testing::kEnter});
  EXPECT_EQ(CUSTOMER_STATEMENT(StatementCall::kMenu), 0);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_THAT(screens()[0], HasSubstr("Es sind keine Posten"));

  // Items typed in by hand have no customer number; a customer without one does not get them.
  add({.nr = "R0000009", .betrag = "5"});
  vars::V_SET("ku_id", 1, "");
  type({testing::kEnter});
  EXPECT_EQ(CUSTOMER_STATEMENT(StatementCall::kMenu), 0);
  ASSERT_EQ(console.images_at_waits().size(), 2u);
  EXPECT_THAT(screens()[1], HasSubstr("Es sind keine Posten"));
}

}  // namespace
}  // namespace app::openitems
