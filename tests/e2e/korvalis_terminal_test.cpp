// korvalis on different terminals: terminal types, window sizes, resizing, and ends by
// signal.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Look { kPalette, kEightColours, kMonochrome };

struct TermCase {
  const char* name;
  const char* term;
  Look look;
  bool alternate_screen;  // the terminal type has one to give back
  friend void PrintTo(const TermCase& c, std::ostream* out) { *out << c.name; }
};

class TermTypeTest : public KorvalisTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(TermTypeTest, ShowsTheMenuAsTheTerminalCan) {
  const TermCase& c = GetParam();
  auto& term = start({}, {.term = c.term});
  ASSERT_TRUE(wait_for_main_menu(term));
  switch (c.look) {
    case Look::kPalette:
      EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
      break;
    case Look::kEightColours: {
      // Bright foregrounds become bold; the colours drop their intensity.
      const MenuColours eight = {{7, 2}, {0, 2}, {0, 7}, {7, 1}};
      EXPECT_TRUE(wait_for_colour_menu(term, eight));
      EXPECT_TRUE(term.cell(kMenuRow, kMenuTextColumn).bold);  // title, 15 on 4
      EXPECT_TRUE(term.cell(0, 0).bold);                       // background, 15 on 2
      EXPECT_FALSE(term.cell(kMenuRow + 1, kMenuColumn).bold);  // frame, 0 on 2
      EXPECT_FALSE(term.cell(kMenuRow + 2, kMenuTextColumn).bold);  // text, 0 on 7
      break;
    }
    case Look::kMonochrome:
      EXPECT_TRUE(wait_for_mono_menu(term));
      break;
  }
  term.type(key::kEsc);
  ASSERT_TRUE(wait_for_end_question(term));
  term.type("J");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  if (c.alternate_screen) {
    EXPECT_TRUE(terminal_restored(term));
  } else {
    EXPECT_TRUE(term.modes_restored());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TermTypeTest,
    ::testing::Values(TermCase{"Xterm256", "xterm-256color", Look::kPalette, true},
                      TermCase{"Screen256", "screen-256color", Look::kPalette, true},
                      TermCase{"Tmux256", "tmux-256color", Look::kPalette, true},
                      TermCase{"XtermEightColours", "xterm", Look::kEightColours, true},
                      TermCase{"Vt100NoColours", "vt100", Look::kMonochrome, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows with text other than the shell's line.
std::vector<int> text_rows(const PtyTerminal& term) {
  std::vector<int> rows;
  for (int r = 0; r < term.rows(); ++r) {
    const std::string row = term.row_text(r);
    if (row.find_first_not_of(' ') != std::string::npos && !row.starts_with(kShellLine)) {
      rows.push_back(r);
    }
  }
  return rows;
}

struct SizeCase {
  const char* name;
  int rows;
  int columns;
  friend void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }
};

class SmallTerminalTest : public KorvalisTest, public ::testing::WithParamInterface<SizeCase> {
 protected:
  PtyTerminal& start_small() {
    auto& term = start({}, {.rows = GetParam().rows, .columns = GetParam().columns});
    EXPECT_TRUE(term.wait_until([&] { return !text_rows(term).empty(); }, "a message"));
    return term;
  }
};

TEST_P(SmallTerminalTest, ExplainsAndWaitsForTheSize) {
  auto& term = start_small();
  // One line that names the size needed, and no menu cut to the window.
  const auto rows = text_rows(term);
  ASSERT_EQ(rows.size(), 1u) << term.dump();
  const std::string message = term.row_text(rows[0]);
  EXPECT_NE(message.find("80"), std::string::npos) << message;
  EXPECT_NE(message.find("25"), std::string::npos) << message;
  EXPECT_FALSE(term.contains("Programmwahl"));

  term.resize(25, 80);
  ASSERT_TRUE(wait_for_main_menu(term));
  EXPECT_TRUE(wait_for_colour_menu(term));
}

TEST_P(SmallTerminalTest, EscAsksAndJEndsTheWait) {
  auto& term = start_small();
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("wirklich beenden (J/N)?"));
  term.type("j");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(terminal_restored(term));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallTerminalTest,
                         ::testing::Values(SizeCase{"Small70x20", 20, 70},
                                           SizeCase{"OneRowShort", 24, 80},
                                           SizeCase{"OneColumnShort", 25, 79}),
                         [](const auto& info) { return std::string(info.param.name); });

using KorvalisTerminalTest = KorvalisTest;

TEST_F(KorvalisTerminalTest, LargerTerminalShowsTheScreenAtTheTopLeft) {
  auto& term = start({}, {.rows = 30, .columns = 100});
  ASSERT_TRUE(wait_for_main_menu(term));
  EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
}

TEST_F(KorvalisTerminalTest, ResizingRedrawsTheMenu) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  term.resize(30, 100);
  term.resize(20, 70);
  ASSERT_TRUE(term.wait_until([&] { return !term.contains("Programmwahl") && !text_rows(term).empty(); },
                              "the size message instead of the menu"));
  // Back at full size the cells cut off before must be drawn again.
  term.resize(25, 80);
  EXPECT_TRUE(wait_for_colour_menu(term));
  // The menu still takes its keys.
  term.type("0");
  ASSERT_TRUE(wait_for_end_question(term));
}

class EndSignalTest : public KorvalisTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignalTest, EndsInOrderAndGivesTheTerminalBack) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  term.send_signal(GetParam());
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(terminal_restored(term));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(KorvalisTerminalTest, CrashSignalGivesTheTerminalBackFirst) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term));
  term.send_signal(SIGSEGV);
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_NE(term.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(terminal_restored(term, ShellScreen::kMayBeGone));
}

}  // namespace
}  // namespace e2e
