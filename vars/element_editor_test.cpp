#include <gtest/gtest.h>

#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

namespace key = runtime::key;
using testing::VarsTest;

const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kBackspace = "\b";
const std::string kCtrlY = "\x19", kCtrlG = "\x07", kCtrlO = "\x0f";
const std::string kLeft = key::extended(key::kLeft), kRight = key::extended(key::kRight);
const std::string kHome = key::extended(key::kHome), kEnd = key::extended(key::kEnd);
const std::string kDel = key::extended(key::kDel);

constexpr int kColumn = 10, kRow = 5;

class ElementEditorTest : public VarsTest {
 protected:
  // Edits element index of name at (kColumn, kRow) with keys; every key must be used.
  int edit(const std::string& name, int index, std::initializer_list<std::string> keys) {
    console.type(keys);
    const int leaving = VD_EDIT(kColumn, kRow, index, V_DESC(name));
    EXPECT_EQ(console.keys_left(), 0u) << "editing ended before the last key";
    return leaving;
  }

  static std::uint8_t role_attribute(int role) {
    runtime::USE_ROLE(role);
    return runtime::ctx().rt.attribute;
  }
};

TEST_F(ElementEditorTest, EditingKeys) {
  struct Case {
    const char* before;
    std::initializer_list<std::string> keys;
    const char* after;
    const char* what;
  };
  const Case cases[] = {
      {"ABC", {"X", kEnter}, "XABC ", "insert at the first column"},
      {"ABCDE", {"X", "Y", kEnter}, "XYABC", "a full field pushes the last character out"},
      {"ABCDE", {kEnd, "X", "Y", kEnter}, "ABCDY", "typing in the last column stays there"},
      {"AB", {kEnd, "X", kEnter}, "ABX", "End: after the last non-blank character"},
      {"", {kEnd, "X", kEnter}, "X", "End in a blank field: the first column"},
      {"ABCDE", {kRight, kRight, kHome, "X", kEnter}, "XABCD", "Home"},
      {"ABCDE", {kRight, kLeft, "X", kEnter}, "XABCD", "Left after Right stays in the field"},
      {"ABCDE", {kDel, kEnter}, "BCDE", "Del"},
      {"ABCDE", {kRight, kCtrlG, kEnter}, "ACDE", "Ctrl-G deletes like Del"},
      {"ABCDE", {kEnd, kDel, kEnter}, "ABCD", "Del in the last column blanks it"},
      {"ABCDE", {kBackspace, kEnter}, "ABCDE", "Backspace in the first column"},
      {"ABCDE", {kRight, kRight, kBackspace, kEnter}, "ACDE", "Backspace"},
      {"ABCDE", {kRight, kCtrlY, "Z", kEnter}, "Z", "Ctrl-Y empties the field"},
      {"ABC", {kCtrlO, key::extended(key::kIns), "\x01", "X", kEnter}, "XABC",
       "other keys are ignored, Ctrl-O too"},
  };
  V_DEFINE("f", "S5]");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V_SET("f", 0, c.before);
    EXPECT_EQ(edit("f", 0, c.keys), key::kEnter);
    EXPECT_EQ(V_GET("f", 0), V_PAD(c.after, 5));
  }
}

TEST_F(ElementEditorTest, LeavingKeys) {
  struct Case {
    std::initializer_list<std::string> keys;
    int leaving;
  };
  const Case cases[] = {
      {{kLeft}, key::kShiftTab},               // Left in the first column
      {{kEnd, kRight}, key::kTab},             // Right in the last column
      {{kRight, kRight, kRight, kRight, kRight}, key::kTab},
      {{kEnter}, 13},
      {{kEsc}, 27},
      {{kTab}, 9},
      {{key::extended(key::kShiftTab)}, 15},
      {{key::extended(key::kUp)}, 72},
      {{key::extended(key::kDown)}, 80},
      {{key::extended(key::kPgUp)}, 73},
      {{key::extended(key::kPgDn)}, 81},
      {{key::extended(59)}, 59},   // F1
      {{key::extended(68)}, 68},   // F10
      {{key::extended(84)}, 84},   // Shift-F1
      {{key::extended(93)}, 93},   // Shift-F10
      {{key::extended(94)}, 94},   // Ctrl-F1
      {{key::extended(103)}, 103}, // Ctrl-F10
      {{key::extended(104)}, 104}, // Alt-F1
      {{key::extended(113)}, 113}, // Alt-F10
  };
  V_DEFINE("f", "S5]");
  for (const auto& c : cases) {
    V_SET("f", 0, "ABCDE");
    EXPECT_EQ(edit("f", 0, c.keys), c.leaving) << c.leaving;
    EXPECT_EQ(V_GET("f", 0), "ABCDE");
  }
}

TEST_F(ElementEditorTest, LeftAndRightLeaveAOneColumnField) {
  V_DEFINE("flag", "L]");
  EXPECT_EQ(edit("flag", 0, {kLeft}), key::kShiftTab);
  EXPECT_EQ(edit("flag", 0, {"j", kRight}), key::kTab);
  EXPECT_EQ(V_GET("flag", 0), "X");
}

TEST_F(ElementEditorTest, TheEditedTextIsNormalisedStoredAndShown) {
  V_DEFINE("menge", "N4]");
  EXPECT_EQ(edit("menge", 0, {"4", "2", kTab}), key::kTab);
  EXPECT_EQ(V_GET("menge", 0), "  42");
  EXPECT_EQ(row(kRow, kColumn, 4), "  42");
  const std::uint8_t after = role_attribute(runtime::ctx().rt.edit_after_role);
  for (int c = kColumn; c < kColumn + 4; ++c) EXPECT_EQ(runtime::cell_attr(kRow, c), after);

  V_DEFINE("zeit", "Z2]");
  edit("zeit", 0, {"0", "9", "3", "0", kEnter});
  EXPECT_EQ(V_GET("zeit", 0), "09:30");
}

TEST_F(ElementEditorTest, TheFieldShowsTheEditingPositionWhileWaiting) {
  V_DEFINE("f", "S5]");
  V_SET("f", 0, "ABCDE");
  const std::uint8_t field = role_attribute(runtime::ctx().rt.edit_field_role);
  const std::uint8_t cursor = role_attribute(runtime::ctx().rt.edit_cursor_role);
  ASSERT_NE(field, cursor);
  edit("f", 0, {kRight, kRight, kEnter});
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), 3u);
  const auto attr = [&](std::size_t wait, int column) {
    return waits[wait][static_cast<std::size_t>(2 * (kRow * 80 + column) + 1)];
  };
  for (std::size_t w = 0; w < 3; ++w) {
    const int p = kColumn + static_cast<int>(w);  // the position after w Right keys
    for (int c = kColumn; c < kColumn + 5; ++c)
      EXPECT_EQ(attr(w, c), c == p ? cursor : field) << "wait " << w << " column " << c;
  }
}

TEST_F(ElementEditorTest, EditsOnlyTheGivenElement) {
  V_DEFLIST("zeilen|S3[3],danach|S3]");
  for (int i = 1; i <= 3; ++i) V_SET("zeilen", i, std::string(3, static_cast<char>('0' + i)));
  V_SET("danach", 0, "zzz");
  edit("zeilen", 2, {"X", kEnter});
  EXPECT_EQ(V_GET("zeilen", 1), "111");
  EXPECT_EQ(V_GET("zeilen", 2), "X22");
  EXPECT_EQ(V_GET("zeilen", 3), "333");
  edit("zeilen", 3, {kEnd, "Y", kEnter});
  EXPECT_EQ(V_GET("zeilen", 3), "33Y");
  EXPECT_EQ(V_GET("danach", 0), "zzz");
  edit("zeilen", 0, {kDel, kEnter});
  EXPECT_EQ(V_GET("zeilen", 1), "11 ");
}

TEST_F(ElementEditorTest, AnIndexAboveTheCountStopsTheProgram) {
  V_DEFLIST("zeilen|S3[3],danach|S3]");
  V_SET("danach", 0, "zzz");
  EXPECT_EQ(fatal_message([] { VD_EDIT(kColumn, kRow, 4, V_DESC("zeilen")); }),
            "VD_EDIT: Index out of Range: zeilen[    3]");
  EXPECT_EQ(V_GET("danach", 0), "zzz");
}

}  // namespace
}  // namespace vars
