// The setup program's main menu in a real terminal.
#include <gtest/gtest.h>

#include "tests/e2e/setup_e2e.h"

namespace e2e::setup_e2e {
namespace {

using SetupMenuTest = SetupE2eTest;

// Title of 34 characters and five lines: width 38 at column 21, rows 6 to 18.
TEST_F(SetupMenuTest, MenuIsCentredAsTheMessageBoxComputesIt) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  EXPECT_EQ(t.text(6, 21, 1), "▄");
  EXPECT_EQ(t.text(6, 22, 38), "  wuka Installationsprogramm [2.20]:  ");
  EXPECT_EQ(t.text(6, 60, 1), " ");
  const std::string_view lines[] = {"<1> Bildschirmfarben einstellen", "<2> Druckertreiber bearbeiten",
                                     "<3> Tabelle Druckkanäle", "<4> Tabelle Druckjobs", "<0> Programmende "};
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(lines[j]);
    EXPECT_EQ(t.text(7 + 2 * j, 21, 3), "█  ");
    EXPECT_EQ(t.text(8 + 2 * j, 21, 3), "█  ");
    EXPECT_EQ(t.text(8 + 2 * j, 24, cells(lines[j])), lines[j]);
  }
  std::string bottom;
  for (int i = 0; i < 38; ++i) bottom += "▀";
  EXPECT_EQ(t.text(18, 21, 38), bottom);
  EXPECT_EQ(t.text(5, 21, 39), std::string(39, ' '));
  EXPECT_EQ(t.text(19, 21, 38), std::string(38, ' '));
  // The interior (role 7) and the title bar (role 8) in their colours: black on grey,
  // white on red.
  EXPECT_EQ(t.cell(8, 24).fg, 0);
  EXPECT_EQ(t.cell(8, 24).bg, 7);
  EXPECT_EQ(t.cell(6, 30).fg, 15);
  EXPECT_EQ(t.cell(6, 30).bg, 1);
  EXPECT_TRUE(quit());
}

TEST_F(SetupMenuTest, EscEndsTheProgramAndOtherKeysBeep) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  t.type("W");
  ASSERT_TRUE(t.wait_for_bells(1));
  t.type("7");
  ASSERT_TRUE(t.wait_for_bells(2));
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(t.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(t.modes_restored());
}

}  // namespace
}  // namespace e2e::setup_e2e
