#include "setup/main_menu.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/context.h"
#include "setup/setup_state.h"
#include "setup/testing.h"
#include "vars/vars.h"

namespace setup {
namespace {

using namespace testing::keys;
using MainMenuTest = testing::SetupTest;

TEST_F(MainMenuTest, StartsWithNoNameEditFieldAndEpsonLq) {
  EXPECT_EQ(state().driver_name, "NONAME");
  EXPECT_EQ(vars::V_DESC("edit_s8").element_size, 8);
  EXPECT_EQ(print::state().driver.sequences[2], "\x1b@");
  EXPECT_EQ(runtime::ctx().rt.program_name, "VOXRAN");
}

// The box is centred as the message box computes it: the title is the longest segment
// (34 characters), five lines.
TEST_F(MainMenuTest, ShowsTheCentredMenuAndEndsOnZeroOrEsc) {
  for (const std::string& end : {std::string("0"), kEsc}) {
    SCOPED_TRACE(end == kEsc ? "ESC" : "0");
    type({end});
    main_menu();
    EXPECT_EQ(console.keys_left(), 0u);
  }
  EXPECT_EQ(row(6, 24, 34), "wuka Installationsprogramm [2.20]:");
  EXPECT_EQ(row(8, 24, 31), "<1> Bildschirmfarben einstellen");
  EXPECT_EQ(row(10, 24, 29), "<2> Druckertreiber bearbeiten");
  EXPECT_EQ(row(12, 24, 23), std::string("<3> Tabelle Druckkanäle"_cp));
  EXPECT_EQ(row(14, 24, 21), "<4> Tabelle Druckjobs");
  EXPECT_EQ(row(16, 24, 17), "<0> Programmende ");
  EXPECT_EQ(row(6, 21, 1), "\xdc");   // the box's corner
  EXPECT_EQ(row(18, 21, 38), std::string(38, '\xdf'));
  EXPECT_EQ(console.beeps(), 0);
}

// Only the listed keys and the lower-case maintenance key are taken; the others beep.
TEST_F(MainMenuTest, OtherKeysBeep) {
  type({"5", "W", "9", "0"});
  main_menu();
  EXPECT_EQ(console.beeps(), 3);
}

TEST_F(MainMenuTest, MaintenanceKeyOpensTheJobTableWithNames) {
  type({"w", kEsc, "0"});
  main_menu();
  EXPECT_TRUE(shown("Druckjobs und zugeh"));
  EXPECT_TRUE(shown("Breite"));
  EXPECT_EQ(runtime::testing::TempDir::read("VOXRAN.DRJ").size(), 5628u);
}

}  // namespace
}  // namespace setup
