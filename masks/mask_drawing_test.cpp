// Drawing a mask: the cells of the window and the fields at the positions the layout
// gives, with the colour flag set and clear, and clipping at the screen edge.
#include <gtest/gtest.h>

#include <string>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace masks {
namespace {

using testing::MaskTest;
using testing::MonoMaskTest;

constexpr std::uint8_t kScreen = 0x2F;  // role 1 after CLEAR_SCREEN on a colour display

std::uint8_t byte(std::string_view cp437_char) { return static_cast<std::uint8_t>(cp437_char[0]); }

// Title " Kunde: " over a 40-wide body of three lines, at column 20, row 10.
void draw_customer_mask(MASKE& m) {
  vars::V_SET("ku_name", 0, "Meier");
  vars::V_SET("ku_nr", 0, "42");
  runtime::CLEAR_SCREEN();
  MASKE_TEXT(m, 0, 0, " Kunde: \\ Name: >|ku_name]< \\ |#10]Hi|#7] Ende\\|*14,15,13] Nr: |@ku_nr]\\");
  MASKE_ZEIGEN(m);
  ASSERT_EQ(m.status, 0);
  ASSERT_EQ(m.column, 20);
  ASSERT_EQ(m.row, 10);
  ASSERT_EQ(m.width, 40);
}

// Attributes of the roles the mask uses, on the display under test.
struct Looks {
  int text, title, highlight, field, field_13;
};

void expect_lines(const Looks& a) {
  using runtime::cell_attr;
  using runtime::row_text;
  EXPECT_EQ(row_text(10, 20, 40), std::string(16, ' ') + " Kunde: " + std::string(16, ' '));
  for (int c = 20; c < 60; ++c) EXPECT_EQ(cell_attr(10, c), a.title) << c;

  EXPECT_EQ(row_text(11, 20, 40), " Name: >Meier" + std::string(25, ' ') + "< ");
  for (int c = 20; c < 28; ++c) EXPECT_EQ(cell_attr(11, c), a.text) << c;
  for (int c = 28; c < 58; ++c) EXPECT_EQ(cell_attr(11, c), a.field) << c;
  for (int c = 58; c < 60; ++c) EXPECT_EQ(cell_attr(11, c), a.text) << c;

  EXPECT_EQ(row_text(12, 20, 40), " Hi Ende" + std::string(32, ' '));
  EXPECT_EQ(cell_attr(12, 20), a.text);
  EXPECT_EQ(cell_attr(12, 21), a.highlight);
  EXPECT_EQ(cell_attr(12, 22), a.highlight);
  for (int c = 23; c < 60; ++c) EXPECT_EQ(cell_attr(12, c), a.text) << c;

  EXPECT_EQ(row_text(13, 20, 40), " Nr:    42" + std::string(30, ' '));
  for (int c = 25; c < 30; ++c) EXPECT_EQ(cell_attr(13, c), a.field_13) << c;
  for (int c = 30; c < 60; ++c) EXPECT_EQ(cell_attr(13, c), a.text) << c;
}

TEST_F(MaskTest, WindowWithShadedEdgesWhenTheColourFlagIsSet) {
  MASKE m(25, 100);
  draw_customer_mask(m);
  using runtime::cell_attr;
  using runtime::cell_char;
  constexpr int kShade = 0x20;  // role 4
  EXPECT_EQ(cell_char(10, 19), byte("▄"_cp));
  for (int r = 11; r <= 13; ++r) EXPECT_EQ(cell_char(r, 19), byte("█"_cp)) << r;
  for (int c = 19; c <= 58; ++c) EXPECT_EQ(cell_char(14, c), byte("▀"_cp)) << c;
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(cell_attr(r, 19), kShade) << r;
  // No edge at the top or on the right.
  for (int c = 18; c <= 61; ++c) EXPECT_EQ(cell_attr(9, c), kScreen) << c;
  for (int r = 9; r <= 15; ++r) EXPECT_EQ(cell_attr(r, 60), kScreen) << r;
  EXPECT_EQ(cell_attr(14, 59), kScreen);
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(cell_attr(r, 18), kScreen) << r;
  expect_lines({.text = 0x70, .title = 0x4F, .highlight = 0x71, .field = 0x70, .field_13 = 0x07});
}

TEST_F(MonoMaskTest, DoubleFrameWhenTheColourFlagIsClear) {
  ASSERT_EQ(runtime::ctx().rt.colour_flag, 0);
  MASKE m(25, 100);
  draw_customer_mask(m);
  using runtime::cell_attr;
  using runtime::cell_char;
  using runtime::row_text;
  EXPECT_EQ(cell_char(10, 19), byte("╔"_cp));
  EXPECT_EQ(cell_char(10, 60), byte("╗"_cp));
  for (int r = 11; r <= 13; ++r) {
    EXPECT_EQ(cell_char(r, 19), byte("║"_cp)) << r;
    EXPECT_EQ(cell_char(r, 60), byte("║"_cp)) << r;
  }
  EXPECT_EQ(row_text(14, 19, 42), std::string("╚"_cp) + std::string(40, '\xCD') + std::string("╝"_cp));
  const int frame = attribute_of(7);
  for (int r = 10; r <= 14; ++r) {
    EXPECT_EQ(cell_attr(r, 19), frame) << r;
    EXPECT_EQ(cell_attr(r, 60), frame) << r;
  }
  EXPECT_EQ(row_text(9, 18, 44), std::string(44, ' '));
  EXPECT_EQ(row_text(15, 18, 44), std::string(44, ' '));
  // Monochrome has three looks: the title bar and role 13 show inverse, the rest normal.
  expect_lines({.text = 0x07, .title = 0x70, .highlight = 0x07, .field = 0x07, .field_13 = 0x70});
}

// A mask 79 or 80 wide stands at column 0: its frame column is not drawn, and nothing
// wraps into a neighbouring row.
void draw_wide_mask(MASKE& m, int width) {
  runtime::CLEAR_SCREEN();
  const std::string a(static_cast<std::size_t>(width), 'a');
  MASKE_TEXT(m, 0, 5, "Titel\\" + a + "\\" + a + "\\");
  MASKE_ZEIGEN(m);
  ASSERT_EQ(m.status, 0);
  ASSERT_EQ(m.column, 0);
}

TEST_F(MaskTest, WideMaskClippedWithShadedEdges) {
  for (int width : {79, 80}) {
    SCOPED_TRACE(width);
    MASKE m(25, 100);
    draw_wide_mask(m, width);
    using runtime::cell_attr;
    using runtime::cell_char;
    EXPECT_EQ(cell_char(4, 79), ' ');
    EXPECT_EQ(cell_attr(4, 79), kScreen);
    EXPECT_EQ(runtime::row_text(6, 0, width), std::string(static_cast<std::size_t>(width), 'a'));
    EXPECT_EQ(runtime::row_text(7, 0, width), std::string(static_cast<std::size_t>(width), 'a'));
    for (int c = 0; c <= width - 2; ++c) EXPECT_EQ(cell_char(8, c), byte("▀"_cp)) << c;
    for (int c = width - 1; c < 80; ++c) EXPECT_EQ(cell_attr(8, c), kScreen) << c;
    EXPECT_EQ(runtime::row_text(9), std::string(80, ' '));
  }
}

TEST_F(MonoMaskTest, WideMaskClippedWithDoubleFrame) {
  const std::string blank_row(80, ' ');
  MASKE m(25, 100);
  draw_wide_mask(m, 80);
  EXPECT_EQ(runtime::row_text(4), blank_row);
  EXPECT_EQ(runtime::row_text(8), std::string(80, '\xCD'));
  EXPECT_EQ(runtime::row_text(9), blank_row);
  EXPECT_EQ(runtime::row_text(6), std::string(80, 'a'));

  draw_wide_mask(m, 79);
  EXPECT_EQ(runtime::row_text(4), blank_row);
  EXPECT_EQ(runtime::cell_char(5, 79), byte("╗"_cp));
  EXPECT_EQ(runtime::row_text(6), std::string(79, 'a') + std::string("║"_cp));
  EXPECT_EQ(runtime::row_text(8), std::string(79, '\xCD') + std::string("╝"_cp));
  EXPECT_EQ(runtime::row_text(9), blank_row);
}

TEST_F(MaskTest, FieldsRedrawnFromTheVariables) {
  MASKE m(25, 100);
  draw_customer_mask(m);
  vars::V_SET("ku_name", 0, "Schulze-Wendelstein");
  vars::V_SET("ku_nr", 0, "12345");
  MASKE_FELDER(m);
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(runtime::row_text(11, 28, 30), "Schulze-Wendelstein" + std::string(11, ' '));
  EXPECT_EQ(runtime::row_text(13, 25, 5), "12345");
}

TEST_F(MaskTest, DisplayOnlyWidthCutsTheValue) {
  vars::V_SET("ku_name", 0, "Abcdefghijklmnopqrstuvwxyz");
  runtime::CLEAR_SCREEN();
  MASKE m(25, 100);
  MASKE_TEXT(m, 10, 3, "T\\[|@4,ku_name]]\\[|@20,ma_kuid]]\\");
  vars::V_SET("ma_kuid", 0, "K-1");
  MASKE_ZEIGEN(m);
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(runtime::row_text(4, 10, 22), "[Abcd]" + std::string(16, ' '));
  EXPECT_EQ(runtime::row_text(5, 10, 22), "[K-1   " + std::string(14, ' ') + "]");
}

TEST_F(MaskTest, LayoutFailureDrawsNothing) {
  runtime::CLEAR_SCREEN();
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 0, "T\\" + std::string(81, 'x') + "\\");
  ASSERT_EQ(m.status, 0);
  MASKE_ZEIGEN(m);
  EXPECT_EQ(m.status, kTooWide);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(runtime::row_text(r), std::string(80, ' ')) << r;
  MASKE_FELDER(m);
  EXPECT_EQ(m.status, kTooWide);
}

}  // namespace
}  // namespace masks
