#include "runtime/dialogs.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

using runtime::testing::RuntimeTest;

// Default colour attributes on a colour terminal (fg + 16 * bg).
constexpr int kBackground = 0x2F;  // role 1: white on green
constexpr int kFrame = 0x20;       // role 4: black on green
constexpr int kInterior = 0x70;    // role 7: black on grey
constexpr int kTitleBar = 0x4F;    // role 8: white on red
constexpr int kBar = 0x70;         // role 9
constexpr int kHighlight = 0x07;   // role 13: grey on black

constexpr char kLower = '\xDC', kFull = '\xDB', kUpper = '\xDF';

std::string repeat(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

TEST(SplitDialogText, SegmentsEndAtEachBackslash) {
  EXPECT_EQ(split_dialog_text("T\\a\\\\b\\rest"), (std::vector<std::string>{"T", "a", "", "b"}));
  EXPECT_TRUE(split_dialog_text("no separator").empty());
  EXPECT_EQ(split_dialog_text("\\"), std::vector<std::string>{""});
}

class DialogTest : public RuntimeTest {
 protected:
  std::vector<std::uint8_t> image() const {
    const auto& img = ctx().rt.image;
    return {img.begin(), img.end()};
  }
};

TEST_F(DialogTest, MainMenuGeometry) {
  const std::string title = "Programmwahl KORVALIS [2.00]:";
  const std::string text = title +
                           "\\<1> Rechnungsmenu\\<2> Kunden\\<3> Artikel\\<4> Offene Posten"
                           "\\<5> Serienbriefe\\<6> Stammdaten\\<0> Programm beenden\\";
  MESSAGE_BOX(0, 0, text);

  // Top edge: the frame corner, then the title bar of w = 33 cells, title centred by p = 2.
  EXPECT_EQ(cell_char(4, 23), static_cast<std::uint8_t>(kLower));
  EXPECT_EQ(cell_attr(4, 23), kFrame);
  EXPECT_EQ(row(4, 24, 33), "  " + title + "  ");
  for (int c = 24; c <= 56; ++c) EXPECT_EQ(cell_attr(4, c), kTitleBar) << c;
  EXPECT_EQ(cell_attr(4, 57), kBackground);

  // Interior rows 5..19: the left frame column and 33 cells of interior.
  for (int r = 5; r <= 19; ++r) {
    EXPECT_EQ(cell_char(r, 23), static_cast<std::uint8_t>(kFull)) << r;
    EXPECT_EQ(cell_attr(r, 23), kFrame) << r;
    for (int c = 24; c <= 56; ++c) EXPECT_EQ(cell_attr(r, c), kInterior) << r << "," << c;
    EXPECT_EQ(cell_attr(r, 57), kBackground) << r;
  }

  // Bottom edge from the box column itself, w cells.
  EXPECT_EQ(row(20, 23, 33), repeat(33, kUpper));
  for (int c = 23; c <= 55; ++c) EXPECT_EQ(cell_attr(20, c), kFrame);
  EXPECT_EQ(cell_char(20, 56), ' ');
  EXPECT_EQ(cell_attr(20, 56), kBackground);
  EXPECT_EQ(cell_attr(21, 23), kBackground);

  // Lines double-spaced from row 6, column 26, with empty rows between.
  const std::vector<std::string> lines = split_dialog_text(text);
  for (int j = 1; j <= 7; ++j) {
    const std::string& line = lines[static_cast<std::size_t>(j)];
    EXPECT_EQ(row(4 + 2 * j, 26, static_cast<int>(line.size())), line);
    EXPECT_EQ(row(5 + 2 * j, 24, 33), repeat(33, ' '));
  }
  EXPECT_EQ(row(5, 24, 33), repeat(33, ' '));
  EXPECT_EQ(ctx().rt.cursor_row, 0);
  EXPECT_EQ(ctx().rt.cursor_column, 0);
}

struct WidthCase {
  const char* text;
  int width;  // expected box width m + 4
};
std::string name_of(const WidthCase& c) {
  std::string title(c.text);
  title.erase(title.find('\\'));
  return testing::case_name(title) + "_Width" + std::to_string(c.width);
}
void PrintTo(const WidthCase& c, std::ostream* os) { *os << name_of(c); }

class MessageBoxWidth : public DialogTest, public ::testing::WithParamInterface<WidthCase> {};

// The width comes from the longest segment, the title included, but never below 20; the
// box is centred on it. The bottom edge shows the width: w cells of "▀" from column x.
TEST_P(MessageBoxWidth, WidthFromLongestSegment) {
  const WidthCase& c = GetParam();
  MESSAGE_BOX(0, 0, c.text);
  const int x = (80 - c.width) / 2;
  const int n = static_cast<int>(split_dialog_text(c.text).size()) - 1;
  const int y = (23 - 2 * n) / 2;
  EXPECT_EQ(cell_char(y, x), static_cast<std::uint8_t>(kLower));
  EXPECT_EQ(row(y + 2 * n + 2, x, c.width), repeat(c.width, kUpper));
  EXPECT_EQ(cell_char(y + 2 * n + 2, x + c.width), ' ');
  EXPECT_EQ(cell_attr(y + 1, x + c.width), kInterior);
  EXPECT_EQ(cell_attr(y + 1, x + c.width + 1), kBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MessageBoxWidth,
    ::testing::Values(WidthCase{"Titel\\Zehn Zeich\\", 20}, WidthCase{"T\\a\\b\\c\\", 20},
                      WidthCase{"Ein Titel von 23 Zeiche\\kurz\\", 27},
                      WidthCase{"Frage\\Wollen Sie wirklich loeschen (J/N)?\\", 39},
                      WidthCase{"Genau sechzehn 1\\x\\", 20},
                      WidthCase{"Siebzehn Zeichen!\\x\\", 21}),
    [](const auto& case_info) { return name_of(case_info.param); });

TEST_F(DialogTest, TextWithoutLinesDrawsNothing) {
  const auto before = image();
  for (const char* text : {"Nur ein Titel\\", "kein Trenner", "", "Titel\\Rest ohne Ende"}) {
    MESSAGE_BOX(0, 0, text);
    EXPECT_EQ(image(), before) << text;
  }
}

TEST_F(DialogTest, GivenRowAndColumnAreUsedAsTheyAre) {
  MESSAGE_BOX(2, 5, "Titel\\Zeile\\");
  EXPECT_EQ(cell_char(2, 5), static_cast<std::uint8_t>(kLower));
  EXPECT_EQ(row(4, 8, 5), "Zeile");
  EXPECT_EQ(row(6, 5, 20), repeat(20, kUpper));
}

// A line is cut to 80 characters for display; the rest must not spill into the next row.
TEST_F(DialogTest, LongLineIsCutToEighty) {
  MESSAGE_BOX(2, 1, "T\\" + repeat(90, 'L') + "\\");
  EXPECT_EQ(row(4, 4, 76), repeat(76, 'L'));
  EXPECT_EQ(row(5, 0, 14), "LLLL" + repeat(10, ' '));
}

TEST_F(DialogTest, DrawBoxDefaults) {
  // Width 0 is title + 4, column 0 centres, height 0 is 1, row 0 centres (24 - 1) / 2.
  DRAW_BOX(0, 0, 0, 0, "Hallo");
  EXPECT_EQ(cell_char(11, 35), static_cast<std::uint8_t>(kLower));
  EXPECT_EQ(row(11, 36, 9), "  Hallo  ");
  EXPECT_EQ(cell_char(12, 35), static_cast<std::uint8_t>(kFull));
  EXPECT_EQ(row(13, 35, 9), repeat(9, kUpper));
  EXPECT_EQ(cell_char(13, 44), ' ');
  EXPECT_EQ(ctx().rt.current_role, 7);
}

struct TitleBarCase {
  int width;
  const char* title;
  std::string bar;  // the title bar (colour) or the top filling (monochrome)
};
std::string name_of(const TitleBarCase& c) {
  return std::string(c.title) + "_Width" + std::to_string(c.width);
}
void PrintTo(const TitleBarCase& c, std::ostream* os) { *os << name_of(c); }

class ColourTitleBar : public DialogTest, public ::testing::WithParamInterface<TitleBarCase> {};

TEST_P(ColourTitleBar, CentredAndCutToWidth) {
  const TitleBarCase& c = GetParam();
  DRAW_BOX(3, 2, c.width, 2, c.title);
  EXPECT_EQ(row(2, 4, c.width), c.bar);
  EXPECT_EQ(cell_attr(2, 4 + c.width), kBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ColourTitleBar,
    ::testing::Values(TitleBarCase{20, "Kunden", repeat(7, ' ') + "Kunden" + repeat(7, ' ')},
                      TitleBarCase{7, "Kunden", "Kunden "}, TitleBarCase{4, "Kunden", "Kund"},
                      TitleBarCase{9, "ABC", "   ABC   "}),
    [](const auto& case_info) { return name_of(case_info.param); });

class MonoDialogTest : public DialogTest {
 protected:
  void SetUp() override { start({"MONO"}); }
};

class MonoTopFilling : public MonoDialogTest, public ::testing::WithParamInterface<TitleBarCase> {};

// p = (w - title length) div 2, less 1 when above 1; then p "═", blank, title, blank,
// p + 2 "═", cut to w.
TEST_P(MonoTopFilling, PRule) {
  const TitleBarCase& c = GetParam();
  DRAW_BOX(3, 2, c.width, 2, c.title);
  EXPECT_EQ(row(2, 3, c.width + 2), "\xC9" + c.bar + "\xBB");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MonoTopFilling,
    ::testing::Values(TitleBarCase{20, "Kunden",
                                   repeat(6, '\xCD') + " Kunden " + repeat(6, '\xCD')},
                      TitleBarCase{8, "ABCD", "\xCD ABCD \xCD"},
                      TitleBarCase{6, "ABCD", "\xCD ABCD"}, TitleBarCase{5, "ABCD", " ABCD"},
                      TitleBarCase{3, "ABCD", " AB"}),
    [](const auto& case_info) { return name_of(case_info.param); });

TEST_F(MonoDialogTest, DoubleLineFrameInRoleSeven) {
  DRAW_BOX(10, 5, 20, 3, "Kunden");
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(row(r, 10, 22), "\xBA" + repeat(20, ' ') + "\xBA") << r;
  EXPECT_EQ(row(9, 10, 22), "\xC8" + repeat(20, '\xCD') + "\xBC");
  for (int r = 5; r <= 9; ++r)
    for (int c = 10; c <= 31; ++c) EXPECT_EQ(cell_attr(r, c), 0x07) << r << "," << c;
  // Role 1 in monochrome is normal (7 on 0) too; the cell right of the frame is untouched.
  EXPECT_EQ(cell_char(6, 32), ' ');
  EXPECT_EQ(cell_char(10, 10), ' ');
}

struct ChooseCase {
  const char* keys_text;
  std::size_t keys_length;  // keys may hold character 0
  std::vector<std::string> typed;
  int result;
  int beeps;
};
// "Keys_1234560_Typed_9_x_3": key string and typed keys, character 0 and ESC spelt out.
std::string name_of(const ChooseCase& c) {
  const auto spelt = [](std::string_view keys) {
    std::string out;
    for (const char k : keys)
      out += k == '\0' ? std::string("Nul") : k == '\x1b' ? std::string("Esc") : testing::case_name(std::string(1, k));
    return out;
  };
  std::string name = "Keys_" + spelt(std::string_view(c.keys_text, c.keys_length)) + "_Typed";
  for (const auto& t : c.typed) name += "_" + spelt(t);
  return name;
}
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << name_of(c); }

class ChooseKey : public DialogTest, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseKey, ResultAndBeeps) {
  const ChooseCase& c = GetParam();
  for (const auto& k : c.typed) console.type_key(k);
  EXPECT_EQ(CHOOSE_KEY(std::string_view(c.keys_text, c.keys_length)), c.result);
  EXPECT_EQ(console.beeps(), c.beeps);
  EXPECT_EQ(console.keys_left(), 0u);
}

const std::string kEsc(1, '\x1b');

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ChooseKey,
    ::testing::Values(ChooseCase{"1234560", 7, {"0"}, 7, 0},
                      ChooseCase{"1234560", 7, {kEsc}, -1, 0},
                      ChooseCase{"1234560", 7, {"9", "x", "3"}, 3, 2},
                      ChooseCase{"nNjJ", 4, {"J"}, 4, 0}, ChooseCase{"nNjJ", 4, {"n"}, 1, 0},
                      ChooseCase{"nNjJ", 4, {kEsc}, -1, 0},
                      // ESC in the key string is an ordinary choice.
                      ChooseCase{"a\x1b", 2, {kEsc}, 2, 0},
                      // An extended key matches only character 0 and its scan code.
                      ChooseCase{"1\0;", 3, {key::extended(key::kF1)}, 2, 0},
                      ChooseCase{"12", 2, {key::extended(key::kDown), "2"}, 2, 1}),
    [](const auto& case_info) { return name_of(case_info.param); });

TEST_F(DialogTest, YesNoAnswersTellEscApartAndBeepAtOtherKeys) {
  struct Case {
    std::vector<std::string> typed;
    YesNo answer;
    int beeps;
  };
  const Case cases[] = {{{"n"}, YesNo::kNo, 0},   {{"N"}, YesNo::kNo, 0},
                        {{"j"}, YesNo::kYes, 0},  {{"J"}, YesNo::kYes, 0},
                        {{kEsc}, YesNo::kEsc, 0}, {{"y", "Y", "1", "j"}, YesNo::kYes, 3}};
  int beeps = 0;
  for (const Case& c : cases) {
    for (const auto& k : c.typed) console.type_key(k);
    EXPECT_EQ(CHOOSE_YES_NO(), c.answer) << c.typed.back();
    beeps += c.beeps;
    EXPECT_EQ(console.beeps(), beeps) << c.typed.back();
  }
  // Only "j"/"J" is yes; ESC counts as no.
  for (const auto& [typed, yes] : {std::pair{"J", true}, {"n", false}, {kEsc.c_str(), false}}) {
    console.type_key(typed);
    EXPECT_EQ(ANSWERED_YES(), yes) << typed;
  }
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(DialogTest, AskedYesShowsTheQuestionOnAClearedScreen) {
  WRITE_AT(24, 0, "alter Text");
  console.type_key("j");
  EXPECT_TRUE(ASKED_YES("Frage:\\Wirklich (J/N)?\\"));
  EXPECT_EQ(row(24, 0, 10), repeat(10, ' '));
  bool shown = false;
  for (int r = 0; r < 25; ++r) shown = shown || row(r).find("Wirklich (J/N)?") != std::string::npos;
  EXPECT_TRUE(shown);
}

class PickLine : public DialogTest {
 protected:
  static constexpr const char* kText = "Drucker\\Epson\\HP LaserJet\\PostScript\\";
  // m = 24 gives x = 26, y = (19 - 6) div 2 = 6; bars of 26 cells at rows 8..10, column 29.
  static constexpr int kX = 26, kY = 6, kBarWidth = 26;

  std::string bar(const std::string& line) {
    return " " + line + repeat(kBarWidth - 1 - static_cast<int>(line.size()), ' ');
  }
  void expect_highlight(int chosen) {
    for (int j = 1; j <= 3; ++j)
      for (int c = kX + 3; c < kX + 3 + kBarWidth; ++c)
        EXPECT_EQ(cell_attr(kY + 1 + j, c), j == chosen ? kHighlight : kBar) << j << "," << c;
  }
  int choice = -5, leaving = -5;
};

TEST_F(PickLine, Geometry) {
  console.type({"\r"});
  PICK_LINE(0, 0, kText, choice, leaving);
  // The box starts one column left of x, m + 8 wide and n + 5 high.
  EXPECT_EQ(cell_char(kY, kX - 1), static_cast<std::uint8_t>(kLower));
  EXPECT_EQ(row(kY + 9, kX - 1, 32), repeat(32, kUpper));
  EXPECT_EQ(row(kY + 2, kX + 3, kBarWidth), bar("Epson"));
  EXPECT_EQ(row(kY + 3, kX + 3, kBarWidth), bar("HP LaserJet"));
  EXPECT_EQ(row(kY + 4, kX + 3, kBarWidth), bar("PostScript"));
  EXPECT_EQ(row(kY + 6, kX + 3, 23), std::string("Cursortasten zum Wählen"_cp));
  EXPECT_EQ(row(kY + 7, kX + 3, 20), std::string("ENTER zum Übernehmen"_cp));
  EXPECT_EQ(cell_attr(kY + 6, kX + 3), kInterior);
  expect_highlight(1);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(leaving, 0);
}

TEST_F(PickLine, DownStopsAtTheLastLineWithoutBeep) {
  const std::string down = key::extended(key::kDown);
  console.type({down, down, down, down, "x", key::extended(key::kF1), "\r"});
  PICK_LINE(0, 0, kText, choice, leaving);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(leaving, 0);
  EXPECT_EQ(console.beeps(), 0);
  expect_highlight(3);
}

TEST_F(PickLine, UpStopsAtTheFirstLineAndEscLeaves) {
  const std::string down = key::extended(key::kDown), up = key::extended(key::kUp);
  console.type({down, up, up, down, kEsc});
  PICK_LINE(0, 0, kText, choice, leaving);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(leaving, 27);
  EXPECT_EQ(console.beeps(), 0);
  expect_highlight(2);
}

TEST_F(PickLine, TitleOnlyReturnsAtOnce) {
  const auto before = image();
  PICK_LINE(0, 0, "Nur Titel\\", choice, leaving);
  EXPECT_EQ(choice, -5);
  EXPECT_EQ(leaving, -5);
  EXPECT_EQ(image(), before);
}

}  // namespace
}  // namespace runtime
