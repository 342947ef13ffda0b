#include "runtime/line_editor.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

using runtime::testing::RuntimeTest;

std::string ext(int scan) { return key::extended(scan); }
std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

constexpr int kNoLeave = -1;

struct EditCase {
  const char* name;
  std::string text;
  int position;
  std::vector<std::string> keys;
  std::string result;
  int result_position;
  int leaving;  // kNoLeave: no key of the sequence ends editing
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ApplyEditKey : public ::testing::TestWithParam<EditCase> {};

TEST_P(ApplyEditKey, TextPositionAndLeavingKey) {
  const EditCase& c = GetParam();
  std::string text = c.text;
  int p = c.position, leaving = kNoLeave;
  bool left = false;
  for (const auto& k : c.keys) {
    ASSERT_FALSE(left) << "a key after the leaving key";
    left = apply_edit_key(text, p, k, leaving);
  }
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(text.size(), c.text.size()) << "the width never changes";
  EXPECT_EQ(p, c.result_position);
  EXPECT_EQ(left, c.leaving != kNoLeave);
  EXPECT_EQ(leaving, c.leaving);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditor, ApplyEditKey,
    ::testing::Values(
        EditCase{"InsertPushesRight", "ABC  ", 1, {"X"}, "XABC ", 2, kNoLeave},
        EditCase{"InsertDropsLast", "ABCDE", 2, {"X"}, "AXBCD", 3, kNoLeave},
        EditCase{"InsertAtWidthStays", "ABCDE", 5, {"X", "Y"}, "ABCDY", 5, kNoLeave},
        EditCase{"InsertCp437Letter", "   ", 1, {"\x81", "\xE1"}, "\x81\xE1 ", 3, kNoLeave},
        EditCase{"InsertBlank", "AB", 1, {" "}, " A", 2, kNoLeave},
        // "§" and "¶" are text, though their codes lie below 32.
        EditCase{"InsertParagraphAndPilcrow", "    ", 1, {ch(0x15), ch(0x14)}, "\x15\x14  ", 3, kNoLeave},
        // A key of several characters goes in whole where only blanks drop off the end.
        EditCase{"InsertTextKeyWhole", "AB      ", 3, {"EUR"}, "ABEUR   ", 6, kNoLeave},
        EditCase{"InsertTextKeyAtTheEnd", "AB    ", 4, {"EUR"}, "AB EUR", 6, kNoLeave},
        EditCase{"EndAfterLastNonBlank", "AB   ", 1, {ext(key::kEnd)}, "AB   ", 3, kNoLeave},
        EditCase{"EndOnBlankField", "     ", 4, {ext(key::kEnd)}, "     ", 1, kNoLeave},
        EditCase{"EndOnFullField", "ABCDE", 1, {ext(key::kEnd)}, "ABCDE", 5, kNoLeave},
        EditCase{"EndInnerBlanksCount", "A C  ", 1, {ext(key::kEnd)}, "A C  ", 4, kNoLeave},
        EditCase{"HomeLeftRight",
                 "ABCDE",
                 3,
                 {ext(key::kHome), ext(key::kLeft), ext(key::kRight), ext(key::kRight)},
                 "ABCDE",
                 3,
                 kNoLeave},
        EditCase{"RightStopsAtWidth",
                 "ABC",
                 2,
                 {ext(key::kRight), ext(key::kRight)},
                 "ABC",
                 3,
                 kNoLeave},
        EditCase{"DelMovesRestLeft", "ABCDE", 2, {ext(key::kDel)}, "ACDE ", 2, kNoLeave},
        EditCase{"DelAtWidthBlanksLast", "ABCDE", 5, {ext(key::kDel)}, "ABCD ", 5, kNoLeave},
        EditCase{"CtrlGDeletesLikeDel", "ABCDE", 1, {ch(7)}, "BCDE ", 1, kNoLeave},
        EditCase{"BackspaceAtStartNothing", "ABC", 1, {ch(8)}, "ABC", 1, kNoLeave},
        EditCase{"BackspaceDeletesLeft", "ABCDE", 3, {ch(8)}, "ACDE ", 2, kNoLeave},
        EditCase{"BackspaceAtWidth", "ABCDE", 5, {ch(8)}, "ABCE ", 4, kNoLeave},
        EditCase{"CtrlYClears", "ABCDE", 4, {ch(25)}, "     ", 1, kNoLeave},
        EditCase{
            "OtherControlsNothing", "ABC", 2, {ch(1), ch(127), ch(10), ch(0)}, "ABC", 2, kNoLeave},
        // Alt-P has scan code 25 like Ctrl-Y's character, Alt-G 34, Ins 82: no edit.
        EditCase{"OtherExtendedNothing",
                 "ABC",
                 2,
                 {ext(25), ext(34), ext(key::kIns)},
                 "ABC",
                 2,
                 kNoLeave},
        EditCase{"EnterLeavesUnchanged", "ABC", 2, {ch(13)}, "ABC", 2, 13},
        EditCase{"EscLeaves", "ABC", 1, {ch(27)}, "ABC", 1, 27},
        EditCase{"TabLeaves", "ABC", 1, {ch(9)}, "ABC", 1, 9},
        EditCase{"CtrlOLeavesLikeShiftTab", "ABC", 1, {ch(15)}, "ABC", 1, 15},
        EditCase{"ShiftTabLeaves", "ABC", 1, {ext(key::kShiftTab)}, "ABC", 1, 15},
        EditCase{"UpLeaves", "ABC", 1, {ext(key::kUp)}, "ABC", 1, 72},
        EditCase{"DownLeaves", "ABC", 1, {ext(key::kDown)}, "ABC", 1, 80},
        EditCase{"PgUpLeaves", "ABC", 1, {ext(key::kPgUp)}, "ABC", 1, 73},
        EditCase{"PgDnLeaves", "ABC", 1, {ext(key::kPgDn)}, "ABC", 1, 81},
        EditCase{"F1Leaves", "ABC", 1, {ext(59)}, "ABC", 1, 59},
        EditCase{"F5Leaves", "ABC", 1, {ext(63)}, "ABC", 1, 63},
        EditCase{"F10Leaves", "ABC", 1, {ext(68)}, "ABC", 1, 68},
        EditCase{"ShiftF1Leaves", "ABC", 1, {ext(84)}, "ABC", 1, 84},
        EditCase{"CtrlF10Leaves", "ABC", 1, {ext(103)}, "ABC", 1, 103},
        EditCase{"AltF10Leaves", "ABC", 1, {ext(113)}, "ABC", 1, 113},
        // F11/F12 (133, 134) and the scan codes next to the function-key banks stay inside.
        EditCase{"NeighboursOfBanksStay",
                 "ABC",
                 1,
                 {ext(58), ext(69), ext(114), ext(133)},
                 "ABC",
                 1,
                 kNoLeave},
        EditCase{
            "EditThenLeave", "     ", 1, {"1", "2", ext(key::kLeft), "3", ch(13)}, "132  ", 3, 13},
        EditCase{"EmptyFieldTakesNothing",
                 "",
                 1,
                 {"a", ext(key::kEnd), ch(8), ext(key::kDel)},
                 "",
                 1,
                 kNoLeave}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

class EditLineTest : public RuntimeTest {};

// Default edit roles on a colour terminal: field 0 on 6, position 15 on 0, after 0 on 7.
constexpr int kField = 0x60, kPosition = 0x0F, kAfter = 0x70;

TEST_F(EditLineTest, ShowsThePositionByColourAndLeavesInTheAfterRole) {
  console.type({"X", ext(key::kRight), "\r"});
  std::string text = "ABC  ";
  int leaving = -1;
  EDIT_LINE(10, 5, text, leaving);
  EXPECT_EQ(text, "XABC ");
  EXPECT_EQ(leaving, 13);

  // At each key wait: the field in its role, the cell at P in the position role.
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), 3u);
  const int expected_p[] = {1, 2, 3};
  const std::string expected_text[] = {"ABC  ", "XABC ", "XABC "};
  for (std::size_t i = 0; i < 3; ++i) {
    for (int c = 0; c < 5; ++c) {
      const std::size_t at = 2 * (5 * 80 + 10 + c);
      EXPECT_EQ(waits[i][at], static_cast<std::uint8_t>(expected_text[i][c])) << i << "," << c;
      EXPECT_EQ(waits[i][at + 1], c + 1 == expected_p[i] ? kPosition : kField) << i << "," << c;
    }
    EXPECT_NE(waits[i][2 * (5 * 80 + 15) + 1], kField) << "nothing beyond the width";
  }

  EXPECT_EQ(row(5, 10, 5), "XABC ");
  for (int c = 10; c < 15; ++c) EXPECT_EQ(cell_attr(5, c), kAfter);
  EXPECT_EQ(ctx().rt.cursor_row, 0);
  EXPECT_EQ(ctx().rt.cursor_column, 0);
}

// A key of several characters without room for all of them changes nothing and rings the
// bell; so does the bell key of a typed character that has no place in a text.
TEST_F(EditLineTest, TextWithoutRoomAndTheBellKeyChangeNothing) {
  console.type({"EUR", ext(key::kEnd), "EUR", std::string(platform::kBellKey), "\r"});
  std::string text = "ABCD  X ";  // room for 1 blank after X; then End stands on the last blank
  int leaving = -1;
  EDIT_LINE(10, 5, text, leaving);
  EXPECT_EQ(text, "ABCD  X ");
  EXPECT_EQ(leaving, 13);
  EXPECT_EQ(console.beeps(), 3);
}

TEST_F(EditLineTest, SetEditRolesChangesAllThree) {
  SET_EDIT_ROLES(12, 16, 11);  // 15 on 1, 14 on 4, 10 on 7
  console.type({ext(key::kF1 + 4)});
  std::string text = "AB";
  int leaving = -1;
  EDIT_LINE(0, 0, text, leaving);
  EXPECT_EQ(leaving, 63);
  const auto& at_wait = console.images_at_waits().at(0);
  EXPECT_EQ(at_wait[1], 0x4E);
  EXPECT_EQ(at_wait[3], 0x1F);
  EXPECT_EQ(cell_attr(0, 0), 0x7A);
  EXPECT_EQ(cell_attr(0, 1), 0x7A);
}

TEST_F(EditLineTest, EmptyFieldDoesNotFail) {
  console.type({"a", ext(key::kDel), "\r"});
  std::string text;
  int leaving = -1;
  EDIT_LINE(79, 24, text, leaving);
  EXPECT_EQ(text, "");
  EXPECT_EQ(leaving, 13);
}

struct NumberCase {
  std::string field;
  std::string typed;
  int width;
  long maximum;
  std::string result;
};
std::string name_of(const NumberCase& c) {
  return "Typed" + testing::case_name(c.typed) + "_Width" + std::to_string(c.width) + "_Max" +
         std::to_string(c.maximum);
}
void PrintTo(const NumberCase& c, std::ostream* os) { *os << name_of(c); }

class EditNumber : public RuntimeTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(EditNumber, FitsTheEntry) {
  const NumberCase& c = GetParam();
  console.type_text(c.typed);
  console.type({"\r"});
  std::string text = c.field;
  int leaving = -1;
  EDIT_NUMBER(20, 3, text, leaving, c.width, c.maximum);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(leaving, 13);
  EXPECT_EQ(row(3, 20, static_cast<int>(c.result.size())), c.result);
  EXPECT_EQ(cell_attr(3, 20), kAfter);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditor, EditNumber,
    ::testing::Values(NumberCase{"    ", "1000", 3, 0, "   "},  // maximum 0 means 999
                      NumberCase{"    ", "999", 3, 0, "999"}, NumberCase{"   ", "-5", 3, 0, "   "},
                      NumberCase{"   ", "12", 3, 0, " 12"}, NumberCase{"   ", "0", 3, 0, "   "},
                      NumberCase{" 42", "", 3, 0, " 42"}, NumberCase{"   ", "600", 3, 500, "   "},
                      NumberCase{"   ", "500", 3, 500, "500"},
                      NumberCase{"     ", "7x", 5, 0, "    7"}),
    [](const auto& info) { return name_of(info.param); });

struct FlagCase {
  std::string typed;
  std::string result;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << testing::case_name(c.typed); }

class EditFlag : public RuntimeTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(EditFlag, BecomesCheckMark) {
  console.type_text(GetParam().typed);
  console.type({"\t"});
  std::string text = " ";
  int leaving = -1;
  EDIT_FLAG(5, 5, text, leaving);
  EXPECT_EQ(text, GetParam().result);
  EXPECT_EQ(leaving, 9);
  EXPECT_EQ(row(5, 5, 1), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(LineEditor, EditFlag,
                         ::testing::Values(FlagCase{"j", "X"}, FlagCase{"y", "X"},
                                           FlagCase{"X", "X"}, FlagCase{"n", " "},
                                           FlagCase{"", " "}, FlagCase{"1", " "}),
                         [](const auto& info) { return "Typed" + testing::case_name(info.param.typed); });

TEST_F(EditLineTest, EditCharCodeNormalises) {
  console.type_text("&1B");
  console.type({"\r"});
  std::string text = "   ";
  int leaving = -1;
  EDIT_CHAR_CODE(30, 7, text, leaving);
  EXPECT_EQ(text, " 27");
  EXPECT_EQ(row(7, 30, 3), " 27");
}

TEST(CharCodeNorm, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"&1B", " 27"}, {"&ff", "255"}, {"\"A ", " 65"}, {"\"  ", " 32"}, {"300", "  0"},
      {"abc", "  0"}, {"   ", "   "}, {"  7", "  7"},  {"65 ", " 65"},  {"-1 ", "  0"},
      {"255", "255"}, {"256", "  0"}, {"&G0", "  0"},  {"  ", "  0"},   {"\"", "  0"},
  };
  for (const auto& [in, out] : cases) {
    std::string t = in;
    CHAR_CODE_NORM(t);
    EXPECT_EQ(t, out) << "[" << in << "]";
  }
}

TEST(CodeText, RightAlignedInThreeWithRange) {
  EXPECT_EQ(CODE_TEXT(0), "  0");
  EXPECT_EQ(CODE_TEXT(7), "  7");
  EXPECT_EQ(CODE_TEXT(42), " 42");
  EXPECT_EQ(CODE_TEXT(255), "255");
  EXPECT_EQ(CODE_TEXT(256), "  0");
  EXPECT_EQ(CODE_TEXT(-1), "  0");
}

TEST(IsYes, FirstCharacterDecides) {
  for (const char* yes : {"J", "X", "Y", "j", "x", "y", "ja", "Xnein"}) {
    EXPECT_TRUE(IS_YES(yes)) << yes;
    EXPECT_EQ(CHECK_MARK(yes), "X") << yes;
  }
  for (const char* no : {"", " ", "N", "n", " J", "1", "\x8E"}) {
    EXPECT_FALSE(IS_YES(no)) << no;
    EXPECT_EQ(CHECK_MARK(no), " ") << no;
  }
}

}  // namespace
}  // namespace runtime
