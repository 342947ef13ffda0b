// The main menu of korvalis in a real terminal: where it stands, its colours, the keys it
// takes and the end question.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

using KorvalisMenuTest = KorvalisTest;

TEST_F(KorvalisMenuTest, MenuBoxStandsInPlaceInItsColours) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
  EXPECT_TRUE(term.alternate_screen());
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_EQ(term.bells(), 0);
}

TEST_F(KorvalisMenuTest, InvalidKeyBeepsAndKeepsTheMenu) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  term.type("9");
  ASSERT_TRUE(term.wait_for_bells(1));
  EXPECT_NE(term.output().find('\a'), std::string::npos);
  term.type("x");
  ASSERT_TRUE(term.wait_for_bells(2));
  EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
  // The menu still takes its keys.
  term.type("0");
  ASSERT_TRUE(wait_for_end_question(term));
  EXPECT_EQ(term.bells(), 2);
}

struct EndCase {
  const char* name;
  std::string_view open;    // key that asks the question
  std::string_view answer;  // key typed at the question
  bool ends;
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class EndQuestionTest : public KorvalisTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndQuestionTest, AsksAndActsOnTheAnswer) {
  const EndCase& c = GetParam();
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  // A lone ESC (no byte follows) must be taken for ESC without waiting for more.
  term.type(c.open);
  ASSERT_TRUE(wait_for_end_question(term));
  // A key outside "nNjJ" beeps and keeps the question.
  term.type("x");
  ASSERT_TRUE(term.wait_for_bells(1));
  ASSERT_TRUE(wait_for_end_question(term));
  term.type(c.answer);
  if (c.ends) {
    ASSERT_TRUE(term.wait_for_exit());
    EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
    EXPECT_TRUE(terminal_restored(term));
  } else {
    ASSERT_TRUE(wait_for_main_menu(term));
    EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EndQuestionTest,
    ::testing::Values(EndCase{"ZeroThenNo", "0", "n", false},
                      EndCase{"EscThenNo", key::kEsc, "N", false},
                      EndCase{"ZeroThenEscMeansNo", "0", key::kEsc, false},
                      EndCase{"ZeroThenYes", "0", "j", true},
                      EndCase{"EscThenYes", key::kEsc, "J", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  std::string bytes;
};

// Keys the menu does not take, as the terminal sends them: each one is read as one key and
// answered with one beep; none is taken for ESC or for another key.
std::vector<KeyCase> foreign_keys() {
  using namespace key;
  return {
      {"Up", cursor(Cursor::kUp)},
      {"UpApplicationMode", cursor(Cursor::kUp, kNoModifier, true)},
      {"Down", cursor(Cursor::kDown)},
      {"Left", cursor(Cursor::kLeft)},
      {"Right", cursor(Cursor::kRight)},
      {"Home", cursor(Cursor::kHome)},
      {"End", cursor(Cursor::kEnd)},
      {"PgUp", edit(Edit::kPageUp)},
      {"PgDn", edit(Edit::kPageDown)},
      {"Del", edit(Edit::kDelete)},
      {"F1", function(1)},
      {"F5", function(5)},
      {"F10", function(10)},
      {"ShiftF1", function(1, kShift)},
      {"ShiftF10", function(10, kShift)},
      {"CtrlF2", function(2, kCtrl)},
      {"CtrlF7", function(7, kCtrl)},
      {"AltF3", function(3, kAlt)},
      {"AltF10", function(10, kAlt)},
      {"ShiftTab", std::string(kShiftTab)},
      {"Tab", std::string(kTab)},
      {"Enter", std::string(kEnter)},
      {"Backspace", std::string(kBackspace)},
      {"HomeVt220AsTmuxSends", "\x1b[1~"},
      {"EndVt220AsTmuxSends", "\x1b[4~"},
      {"LinuxConsoleF1", "\x1b[[A"},
      {"UmlautInUtf8", "ü"},
  };
}

// The key forms do not depend on the terminal type.
class ForeignKeyTest : public KorvalisTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ForeignKeyTest, EachForeignKeyBeepsOnce) {
  auto& term = start({}, {.term = GetParam()});
  ASSERT_TRUE(wait_for_main_menu(term));
  int bells = 0;
  for (const auto& k : foreign_keys()) {
    SCOPED_TRACE(k.name);
    term.type(k.bytes);
    ASSERT_TRUE(term.wait_for_bells(++bells));
    ASSERT_FALSE(term.contains("Programm wirklich"));
  }
  // A character without a CP437 form is never dropped silently: "€" comes as "EUR", which the
  // menu does not take, and one without a nearest form rings the bell itself.
  for (const char* typed : {"€", "\u2603", "9"}) {
    SCOPED_TRACE(typed);
    term.type(typed);
    ASSERT_TRUE(term.wait_for_bells(++bells));
  }
  // Everything typed before "0" has been read once the question shows: no key beeped twice.
  term.type("0");
  ASSERT_TRUE(wait_for_end_question(term));
  EXPECT_EQ(term.bells(), bells);
  // Alt-F10 makes a screen dump only in the diagnostic mode.
  EXPECT_FALSE(term.dir().exists("HC1.C80"));
}

TEST_P(ForeignKeyTest, KeysTypedInOneBurstAreSplitCorrectly) {
  auto& term = start({}, {.term = GetParam()});
  ASSERT_TRUE(wait_for_main_menu(term));
  std::string burst;
  const auto keys = foreign_keys();
  for (const auto& k : keys) burst += k.bytes;
  term.type(burst + "0");
  ASSERT_TRUE(wait_for_end_question(term));
  EXPECT_EQ(term.bells(), static_cast<int>(keys.size()));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ForeignKeyTest,
                         ::testing::Values("xterm-256color", "screen-256color", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace e2e
