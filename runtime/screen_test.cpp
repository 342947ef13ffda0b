#include "runtime/screen.h"

#include <gtest/gtest.h>

#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

class Screen : public testing::RuntimeTest {};

TEST_F(Screen, RolesPickThePairOfTheDisplay) {
  struct Case {
    std::vector<std::string> args;
    int role;
    std::uint8_t attribute;
  };
  const Case cases[] = {
      {{}, 28, 7 + 16 * 1},             // colour-direct pair
      {{"MONO"}, 10, 0x07},             // 15 on 0 is shown normal, never bright
      {{"MONO"}, 8, 0x70},              // 0 on 7 inverse
      {{"MONO"}, 0, 0x00},              // invisible
      {{"BW80", "COLOR"}, 28, 0x3F},    // mono adapter with colour: alternative pair
      {{"BW80"}, 12, 0x70},
  };
  for (const auto& c : cases) {
    start(c.args);
    USE_ROLE(c.role);
    EXPECT_EQ(ctx().rt.attribute, c.attribute) << c.role;
  }
}

TEST_F(Screen, WriteAtWrapsAndDropsWhatFallsOffTheScreen) {
  USE_ROLE(9);
  WRITE_AT(24, 70, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(row(24, 70), "ABCDEFGHIJ");
  EXPECT_EQ(ctx().rt.cursor_row, 24);
  EXPECT_EQ(ctx().rt.cursor_column, 70);
  WRITE_AT(3, 78, "wxyz");
  EXPECT_EQ(row(3, 78), "wx");
  EXPECT_EQ(row(4, 0, 2), "yz");
  EXPECT_EQ(cell_attr(4, 1), 0x70);
  // Before the first cell: only the part from cell 0 on is stored.
  CLEAR_SCREEN();
  WRITE_AT(-1, 78, "abcd");
  EXPECT_EQ(row(0, 0, 3), "cd ");
  WRITE_AT(-1, 0, "efgh");
  EXPECT_EQ(row(0, 0, 3), "cd ");
}

TEST_F(Screen, ClearingFillsEveryCellWithTheRole) {
  CLEAR_SCREEN();
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(cell_attr(r, c), 15 + 16 * 2);
  EXPECT_EQ(ctx().rt.current_role, 1);
  CLEAR_SCREEN_COLOURS(15, 0);
  EXPECT_EQ(cell_attr(24, 79), 0x0F);
}

TEST_F(Screen, ExplicitColoursBypassTheMonochromeReductionOnlyWhenClearing) {
  start({"MONO"});
  CLEAR_SCREEN_COLOURS(15, 0);
  EXPECT_EQ(cell_attr(0, 0), 0x0F);
  SET_COLOURS(15, 0);
  EXPECT_EQ(ctx().rt.attribute, 0x07);
}

TEST_F(Screen, TitleScreenCentresTheTitle) {
  TITLE_SCREEN(8, 1, "Titel");
  EXPECT_EQ(row(0), std::string(37, ' ') + "Titel" + std::string(38, ' '));
  EXPECT_EQ(cell_attr(0, 0), 15 + 16 * 4);
  EXPECT_EQ(cell_attr(1, 0), 15 + 16 * 2);
  EXPECT_EQ(ctx().rt.cursor_row, 1);
  EXPECT_EQ(ctx().rt.current_role, 1);
}

TEST_F(Screen, StandardOutputMovesAndScrolls) {
  SET_CURSOR(23, 0);
  WRITE("ab\rcd\nX");
  EXPECT_EQ(row(23, 0, 2), "ab");
  EXPECT_EQ(row(24, 0, 2), "Xd");  // line feed went back to column 0
  WRITELN("");                     // CR at row 24 scrolls up
  EXPECT_EQ(row(22, 0, 2), "ab");
  EXPECT_EQ(row(23, 0, 2), "Xd");
  EXPECT_EQ(row(24, 0, 2), "  ");
  SET_CURSOR(5, 78);
  WRITE("123");
  EXPECT_EQ(row(5, 78), "12");
  EXPECT_EQ(row(6, 0, 1), "3");
}

TEST_F(Screen, AnsiModeSendsEscapeSequences) {
  ctx().rt.display_mode = 0;
  std::string before = console.stdout_text();
  SET_COLOURS(1, 4);
  EXPECT_EQ(ctx().rt.attribute, 4 + 16 * 1);
  SET_CURSOR(2, 5);
  WRITE_AT(0, 0, "hi");
  CLEAR_SCREEN_ROLE(9);
  EXPECT_EQ(console.stdout_text().substr(before.size()),
            "\x1b[34;41m\x1b[3;6f\x1b[1;1fhi\x1b[1;1f\x1b[30;47m\x1b[2J\x1b[1;1f");
  EXPECT_EQ(row(0, 0, 2), "  ");  // the shadow image was cleared too
  ctx().rt.colour_flag = 0;
  before = console.stdout_text();
  SET_COLOURS(3, 3);
  SET_COLOURS(7, 1);
  SET_COLOURS(0, 7);
  RESTORE_SCREEN();
  EXPECT_EQ(console.stdout_text().substr(before.size()),
            "\x1b[8m\x1b[0m\x1b[0;7m\x1b[0m\x1b[2J");
}

TEST_F(Screen, RestoreScreenBlanksInGreyOnBlack) {
  USE_ROLE(8);
  WRITE_AT(5, 5, "x");
  RESTORE_SCREEN();
  EXPECT_EQ(cell_char(5, 5), ' ');
  EXPECT_EQ(cell_attr(5, 5), 7);
}

}  // namespace
}  // namespace runtime
