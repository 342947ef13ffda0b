#include "setup/colour_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp437.h"
#include "platform/file_limit_testing.h"
#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;
using ColourTableTest = testing::SetupTest;
using runtime::testing::TempDir;

constexpr int kFirstRow = 5;  // two heading lines: rows from screen row 5

TEST_F(ColourTableTest, ShowsRolesWithNumbersAndSamples) {
  type({kEsc});
  colour_screen();
  EXPECT_EQ(row(0, 32, 16), "Bildschirmfarben");
  EXPECT_EQ(cp437::to_utf8(row(2, 0, 63)), "║Bildschirmart   ║FARBBILDSCHIRM║ALT.FARBSCHIRM║ HERKULES/MDA ║");
  EXPECT_EQ(cp437::to_utf8(row(3, 0, 63)), "║Farbwerte       ║ INK│ PAP│    ║ INK│ PAP│    ║ INK│ PAP│    ║");
  EXPECT_EQ(cp437::to_utf8(row(1, 0, 63)),
            "╓────────────────╥──────────────╥──────────────╥──────────────╖");
  EXPECT_EQ(cp437::to_utf8(row(4, 0, 63)),
            "╟────────────────╫────┼────┼────╫────┼────┼────╫────┼────┼────╢");
  EXPECT_EQ(cp437::to_utf8(row(kFirstRow, 0, 63)),
            "║Untergrund grün ║  15│   2│X∙│═║  15│   2│X∙│═║   7│    │X∙│═║");
  // Each sample in its own pair; the rest of the row in role 9.
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 28), 15 + 16 * 2);
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 31), 15 + 16 * 2);
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 58), 7);
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 20), 0 + 16 * 7);
  // 18 rows: roles 1 .. 18 down to screen row 22, the bottom line below.
  EXPECT_EQ(row(22, 1, 16), "Fusszeile Hi    ");
  EXPECT_EQ(cp437::to_utf8(row(23, 0, 5)), "╙────");
}

// A value outside 1 .. 15 is shown blank and stored as 0; the sample of the edited pair is
// drawn again at once; ESC writes the whole colour file.
TEST_F(ColourTableTest, EditsStoreTheRolesAndWriteTheColourFile) {
  type({kCtrlY, "1", "6", kEnter, kCtrlY, "x", kEnter, kCtrlY, "4", kEnter, kEnter, kEnter, "1", "2", kEnter,
        kEsc});
  colour_screen();
  EXPECT_EQ(cp437::to_utf8(row(kFirstRow, 0, 63)),
            "║Untergrund grün ║    │    │X∙│═║   4│   2│X∙│═║   7│  12│X∙│═║");
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 28), 0);
  EXPECT_EQ(runtime::cell_attr(kFirstRow, 43), 4 + 16 * 2);

  const auto& role = runtime::ctx().rt.roles[1];
  EXPECT_EQ(role.colour_fg, 0);
  EXPECT_EQ(role.colour_bg, 0);
  EXPECT_EQ(role.alt_fg, 4);
  EXPECT_EQ(role.alt_bg, 2);
  EXPECT_EQ(role.mono_fg, 7);
  EXPECT_EQ(role.mono_bg, 12);

  const std::string file = TempDir::read("VOXRAN.VID");
  ASSERT_EQ(file.size(), 1524u);
  EXPECT_EQ(file.substr(0, 29), runtime::kColourFileHeader);
  EXPECT_EQ(file.substr(29 + 23 + 17, 6), std::string("\0\0\x04\x02\x07\x0c", 6));
  EXPECT_EQ(file.substr(29), runtime::encode_roles());
  // Role 0 is not in the table and keeps its entry.
  EXPECT_EQ(file.substr(29, 17), std::string("\x10", 1) + std::string("Unsichtbar      "));
}

TEST_F(ColourTableTest, TheLastRoleIsReachedAndStored) {
  repeat(kDown, 63);
  type({kCtrlY, "9", kEnter, kEsc});
  colour_screen();
  EXPECT_EQ(runtime::ctx().rt.roles[64].colour_fg, 9);
  EXPECT_EQ(row(22, 1, 6), "UNUSED");
  EXPECT_EQ(TempDir::read("VOXRAN.VID")[29 + 64 * 23 + 17], 9);
}

TEST_F(ColourTableTest, ACutSaveEndsWithAWriteFaultAndKeepsTheOldFile) {
  const std::string colours = std::string(runtime::kColourFileHeader) + runtime::encode_roles();
  platform::testing::expect_old_or_new_at_every_cut("VOXRAN.VID", "old colours", colours, [&] {
    type({kEsc});
    try {
      colour_screen();
      return true;
    } catch (const runtime::RunError& e) {
      EXPECT_EQ(e.error_number, 101);
      return false;
    }
  });
}

TEST_F(ColourTableTest, AWriteErrorEndsThroughTheFatalErrorScreen) {
  std::filesystem::create_directory("VOXRAN.VID");
  type({kEsc});
  EXPECT_THROW(colour_screen(), runtime::RunError);
}

}  // namespace
}  // namespace setup
