// The layout step: mask width, padding of the body, placement and title centring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "tests/support/text_columns.h"

namespace masks {
namespace {

using testing::MaskTest;

std::string esc(int role) { return std::string{kColourEscape, static_cast<char>(role)}; }
using test_text::blanks;

std::vector<std::string> body(int lines, int width) {
  std::vector<std::string> b(static_cast<std::size_t>(lines), "x");
  b[0] = std::string(static_cast<std::size_t>(width), '-');
  return b;
}

TEST_F(MaskTest, PlacementOnTheScreen) {
  struct Case {
    const char* name;
    int column, row, lines, width;
    int want_column, want_row;
  };
  const Case cases[] = {
      {"CentredBoth", 0, 0, 10, 40, 20, 7},
      {"OddRemainderGoesRight", 0, 0, 5, 41, 19, 9},
      {"GivenPositionKept", 5, 3, 10, 40, 5, 3},
      {"ColumnOnlyCentred", 0, 2, 4, 60, 10, 2},
      {"Width79AtColumn0", 0, 0, 3, 79, 0, 10},
      {"Width80AtColumn0", 0, 0, 3, 80, 0, 10},
      {"TwentyTwoLinesFit", 0, 0, 22, 10, 35, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    build(m, c.column, c.row, "T", body(c.lines, c.width));
    ASSERT_TRUE(layout(m));
    EXPECT_EQ(m.status, 0);
    EXPECT_TRUE(m.laid_out);
    EXPECT_EQ(m.column, c.want_column);
    EXPECT_EQ(m.row, c.want_row);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.lines);
    for (int i = 1; i <= c.lines; ++i) {
      EXPECT_EQ(m.lines[static_cast<std::size_t>(i)].visible_width, c.width) << i;
      EXPECT_EQ(m.lines[static_cast<std::size_t>(i)].text.size(), static_cast<std::size_t>(c.width)) << i;
    }
  }
}

TEST_F(MaskTest, MasksThatDoNotFitChangeNothing) {
  struct Case {
    const char* name;
    int lines, width;
    int status;
    const char* detail;
  };
  const Case cases[] = {
      {"TooWide", 3, 81, kTooWide, "81"},
      {"TooHigh", 23, 10, kTooHigh, "23"},
      {"WidthCheckedFirst", 24, 90, kTooWide, "90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    build(m, 0, 0, "T", body(c.lines, c.width));
    EXPECT_FALSE(layout(m));
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.error_text, c.detail);
    EXPECT_FALSE(m.laid_out);
    EXPECT_EQ(m.column, 0);
    EXPECT_EQ(m.row, 0);
    EXPECT_EQ(m.lines[0].text, "T");
    EXPECT_EQ(m.lines[2].text, "x");
  }
}

TEST_F(MaskTest, TitleIsCentredAndItsFieldsMove) {
  struct Case {
    const char* name;
    std::string title;
    int body_width;
    int front, behind;
  };
  const Case cases[] = {
      {"Title20Over40", " Kunde Nr |@ku_nr]     ", 40, 10, 10},
      {"OddRemainderBehind", " Kunde Nr |@ku_nr]      ", 40, 9, 10},
      {"TitleWiderThanBody", " Kunde Nr |@ku_nr]     ", 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    build(m, 0, 0, c.title, {std::string(static_cast<std::size_t>(c.body_width), '-'), ">|a]<"});
    ASSERT_EQ(m.status, 0);
    ASSERT_EQ(m.fields[1].column, 11);
    const std::string title = m.lines[0].text;
    ASSERT_TRUE(layout(m));
    EXPECT_EQ(m.lines[0].text, blanks(c.front) + title + blanks(c.behind));
    EXPECT_EQ(m.fields[1].column, 11 + c.front) << "the title field moves with the title";
    EXPECT_EQ(m.fields[2].column, 2) << "body fields stay";
    // A second layout changes nothing.
    ASSERT_TRUE(layout(m));
    EXPECT_EQ(m.fields[1].column, 11 + c.front);
    EXPECT_EQ(m.lines[0].text, blanks(c.front) + title + blanks(c.behind));
  }
}

TEST_F(MaskTest, TitleStartingWithAColourShowsItsBlanksInThatColour) {
  MASKE m(25, 100);
  build(m, 0, 0, "|#11]Titel", {std::string(20, '-')});
  ASSERT_TRUE(layout(m));
  EXPECT_EQ(m.lines[0].start_colour, 11);
  EXPECT_EQ(m.lines[0].text, blanks(7) + esc(11) + "Titel" + blanks(8));

  build(m, 0, 0, "Ti|#11]tel", {std::string(20, '-')});
  ASSERT_TRUE(layout(m));
  EXPECT_EQ(m.lines[0].start_colour, 8);
}

TEST_F(MaskTest, PaddingCountsVisibleCharactersAndStaysWithin120) {
  MASKE m(25, 100);
  std::string crowded;
  for (int i = 0; i < 25; ++i) crowded += "|#9]ab";  // 50 visible, 100 bytes
  build(m, 0, 0, "T", {std::string(80, '-'), "|#10]kurz|#7]", crowded});
  ASSERT_TRUE(layout(m));
  EXPECT_EQ(m.lines[2].text, esc(10) + "kurz" + esc(7) + blanks(76));
  EXPECT_EQ(m.lines[2].visible_width, 80);
  EXPECT_EQ(m.lines[3].text.size(), 120u);
  EXPECT_EQ(m.lines[3].visible_width, 70);
}

TEST_F(MaskTest, MaskTextClearsTheLayout) {
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 0, "T\\" + std::string(40, '-') + "\\");
  ASSERT_TRUE(layout(m));
  EXPECT_EQ(m.column, 20);
  MASKE_TEXT(m, 0, 0, "T\\" + std::string(60, '-') + "\\");
  EXPECT_FALSE(m.laid_out);
  ASSERT_TRUE(layout(m));
  EXPECT_EQ(m.column, 10);
}

}  // namespace
}  // namespace masks
