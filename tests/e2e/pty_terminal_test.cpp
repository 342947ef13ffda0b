// The harness itself, against shell programs whose behaviour is known.
#include "tests/e2e/pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include <chrono>

#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

Launch sh(std::string script) { return {"/bin/sh", {"-c", std::move(script)}, {}}; }

TEST(PtyTerminalTest, DecodesTextColoursAndAttributes) {
  PtyTerminal term;
  term.start(sh(R"sh(printf '\033[2;5H\033[97;41mAB\033[0m\033[1;32mC\033[0m \303\274\342\225\224\033[38;5;200mX')sh"));
  ASSERT_TRUE(term.wait_for_text_at(1, 4, "ABC ü╔X"));
  const Cell a = term.cell(1, 4);
  EXPECT_EQ(a.ch, U'A');
  EXPECT_EQ(a.fg, 15);
  EXPECT_EQ(a.bg, 1);
  EXPECT_FALSE(a.bold);
  const Cell c = term.cell(1, 6);
  EXPECT_EQ(c.fg, 2);
  EXPECT_EQ(c.bg, kDefaultColour);
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(term.cell(1, 8).ch, U'ü');
  EXPECT_EQ(term.cell(1, 9).utf8(), "╔");
  EXPECT_EQ(term.cell(1, 10).fg, 200);
  EXPECT_EQ(term.cell(1, 3).ch, U' ');
  EXPECT_EQ(term.find_row("ABC"), 1);
}

TEST(PtyTerminalTest, TypedInputReachesTheProgramAndItsExitIsSeen) {
  PtyTerminal term;
  term.start({"/bin/cat", {}, {}});
  term.type("hallo ä\r");
  // The line discipline echoes, cat writes the line back.
  ASSERT_TRUE(term.wait_until(
      [&] {
        const int echo = term.find_row("hallo ä");
        return echo >= 0 && term.row_text(echo + 1).starts_with("hallo ä");
      },
      "the echo and cat's copy"));
  term.type(key::ctrl('d'));
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
}

TEST(PtyTerminalTest, ReportsExitCodesAndSignals) {
  {
    PtyTerminal term;
    term.start(sh("exit 3"));
    ASSERT_TRUE(term.wait_for_exit());
    EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(3));
  }
  {
    PtyTerminal term;
    term.start(sh("echo up; exec sleep 30"));
    ASSERT_TRUE(term.wait_for_text("up"));
    term.send_signal(SIGTERM);
    ASSERT_TRUE(term.wait_for_exit());
    EXPECT_EQ(term.exit_status(), (ExitStatus{false, 0, SIGTERM}));
  }
}

TEST(PtyTerminalTest, FailuresCarryTheScreen) {
  PtyTerminal term;
  term.start(sh("echo visible line; exec sleep 30"));
  ASSERT_TRUE(term.wait_for_text("visible line"));
  const auto start = std::chrono::steady_clock::now();
  const auto result = term.wait_for_text("never shown", 100ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("timed out"), std::string::npos);
  EXPECT_NE(std::string(result.message()).find(" 1|visible line"), std::string::npos) << result.message();

  PtyTerminal ended;
  ended.start(sh("echo bye"));
  const auto early = ended.wait_for_text("never shown", 10s);
  ASSERT_FALSE(early);
  EXPECT_NE(std::string(early.message()).find("ended (exit code 0)"), std::string::npos)
      << early.message();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PtyTerminalTest, ProgramSeesTermSizeDirectoryAndEnvironment) {
  PtyTerminal term({.term = "screen-256color", .rows = 30, .columns = 100});
  Launch launch = sh(R"sh(echo "T=$TERM S=$(stty size) D=$(pwd) F=$FOO L=$LANG C=${COLUMNS-none}")sh");
  launch.environment = {{"FOO", "bar"}};
  term.start(launch);
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_TRUE(term.contains("T=screen-256color S=30 100 D=" + term.dir().path().string() +
                            " F=bar L=C.UTF-8 C=none"))
      << term.dump();
}

TEST(PtyTerminalTest, ResizeReachesTheProgram) {
  PtyTerminal term;
  term.start(sh(R"sh(trap 'echo "now $(stty size)"' WINCH; echo "was $(stty size)"; while :; do sleep 0.02; done)sh"));
  ASSERT_TRUE(term.wait_for_text("was 25 80"));
  term.resize(20, 70);
  ASSERT_TRUE(term.wait_for_text("now 20 70"));
  EXPECT_EQ(term.columns(), 70);
  EXPECT_EQ(term.rows(), 20);
}

TEST(PtyTerminalTest, AnswersDeviceQueries) {
  PtyTerminal term;
  // Primary device attributes: the terminal's reply comes back as input.
  term.start(sh(R"sh(stty raw -echo; printf '\033[c'; r=$(dd bs=1 count=7 2>/dev/null | od -An -tx1); stty sane; echo "reply:$r")sh"));
  ASSERT_TRUE(term.wait_for_text("reply: 1b 5b 3f 31 3b 32 63"));
}

TEST(PtyTerminalTest, KeysArriveByteForByte) {
  const std::string keys = key::function(5) + key::function(1, key::kShift) +
                           key::cursor(key::Cursor::kUp) + key::edit(key::Edit::kDelete) +
                           std::string(key::kShiftTab) + "ü";
  PtyTerminal term;
  term.start(sh("stty raw -echo; echo ready; r=$(dd bs=1 count=" + std::to_string(keys.size()) +
                " 2>/dev/null | od -An -v -tx1 | tr -d '\\n'); stty sane; echo \"got:$r\""));
  ASSERT_TRUE(term.wait_for_text("ready"));
  term.type(keys);
  ASSERT_TRUE(term.wait_for_text(
      "got: 1b 5b 31 35 7e 1b 5b 31 3b 32 50 1b 5b 41 1b 5b 33 7e 1b 5b 5a c3 bc"));
}

// The key table agrees with what libvterm, a terminal emulator of the xterm family, sends.
TEST(XtermKeysTest, MatchTheEmulatorsKeyboard) {
  VTerm* vt = vterm_new(25, 80);
  vterm_screen_reset(vterm_obtain_screen(vt), 1);
  std::string sent;
  vterm_output_set_callback(
      vt, [](const char* s, size_t n, void* out) { static_cast<std::string*>(out)->append(s, n); },
      &sent);
  auto emulator = [&](VTermKey k, int mod, bool application = false) {
    vterm_input_write(vt, application ? "\x1b[?1h" : "\x1b[?1l", 5);
    sent.clear();
    vterm_keyboard_key(vt, k, static_cast<VTermModifier>(mod));
    return sent;
  };
  const unsigned mods[] = {key::kNoModifier, key::kShift, key::kAlt, key::kCtrl,
                           key::kShift | key::kCtrl};
  auto vmod = [](unsigned m) {
    return ((m & key::kShift) ? VTERM_MOD_SHIFT : 0) | ((m & key::kAlt) ? VTERM_MOD_ALT : 0) |
           ((m & key::kCtrl) ? VTERM_MOD_CTRL : 0);
  };
  for (unsigned m : mods) {
    for (int f = 1; f <= 12; ++f) {
      EXPECT_EQ(key::function(f, m), emulator(static_cast<VTermKey>(VTERM_KEY_FUNCTION(f)), vmod(m)))
          << "F" << f << " modifiers " << m;
    }
    const std::pair<key::Cursor, VTermKey> cursors[] = {
        {key::Cursor::kUp, VTERM_KEY_UP},     {key::Cursor::kDown, VTERM_KEY_DOWN},
        {key::Cursor::kLeft, VTERM_KEY_LEFT}, {key::Cursor::kRight, VTERM_KEY_RIGHT},
        {key::Cursor::kHome, VTERM_KEY_HOME}, {key::Cursor::kEnd, VTERM_KEY_END}};
    for (auto [ours, theirs] : cursors) {
      EXPECT_EQ(key::cursor(ours, m), emulator(theirs, vmod(m))) << "modifiers " << m;
      EXPECT_EQ(key::cursor(ours, m, true), emulator(theirs, vmod(m), true)) << "modifiers " << m;
    }
    const std::pair<key::Edit, VTermKey> edits[] = {{key::Edit::kInsert, VTERM_KEY_INS},
                                                    {key::Edit::kDelete, VTERM_KEY_DEL},
                                                    {key::Edit::kPageUp, VTERM_KEY_PAGEUP},
                                                    {key::Edit::kPageDown, VTERM_KEY_PAGEDOWN}};
    for (auto [ours, theirs] : edits) {
      EXPECT_EQ(key::edit(ours, m), emulator(theirs, vmod(m))) << "modifiers " << m;
    }
  }
  EXPECT_EQ(key::kShiftTab, emulator(VTERM_KEY_TAB, VTERM_MOD_SHIFT));
  EXPECT_EQ(key::kEnter, emulator(VTERM_KEY_ENTER, VTERM_MOD_NONE));
  EXPECT_EQ(key::kEsc, emulator(VTERM_KEY_ESCAPE, VTERM_MOD_NONE));
  EXPECT_EQ(key::kBackspace, emulator(VTERM_KEY_BACKSPACE, VTERM_MOD_NONE));
  sent.clear();
  vterm_keyboard_unichar(vt, 'x', VTERM_MOD_ALT);
  EXPECT_EQ(key::alt('x'), sent);
  vterm_free(vt);
}

TEST(PtyTerminalTest, TracksBellsAlternateScreenAndCursor) {
  PtyTerminal term;
  term.start(sh(R"sh(printf '\a\a\033[?1049h\033[?1h\033=\033[?25lALT'; read x; printf '\033[?1l\033[?1049l\033[?25h')sh"));
  ASSERT_TRUE(term.wait_for_text("ALT"));
  EXPECT_EQ(term.bells(), 2);
  EXPECT_TRUE(term.alternate_screen());
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_TRUE(term.application_cursor_keys());
  EXPECT_FALSE(term.contains(kShellLine));
  term.type("\r");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_FALSE(term.application_cursor_keys());
  EXPECT_TRUE(term.contains(kShellLine)) << term.dump();
}

TEST(PtyTerminalTest, SeesWhetherTerminalModesWereRestored) {
  PtyTerminal term;
  term.start(sh(R"sh(saved=$(stty -g); stty raw -echo; printf R; read x; stty "$saved"; printf D; read x)sh"));
  ASSERT_TRUE(term.wait_for_text("R"));
  EXPECT_FALSE(term.modes_restored());
  term.type("\n");
  ASSERT_TRUE(term.wait_for_text("RD"));
  EXPECT_TRUE(term.modes_restored());
  term.type("\n");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_TRUE(term.modes_restored());

  PtyTerminal left_raw;
  left_raw.start(sh("stty raw -echo"));
  ASSERT_TRUE(left_raw.wait_for_exit());
  EXPECT_FALSE(left_raw.modes_restored());
}

TEST(PtyTerminalTest, ChildDoesNotOutliveTheTerminal) {
  pid_t pid = -1;
  {
    PtyTerminal term;
    term.start(sh("echo up; exec sleep 30"));
    ASSERT_TRUE(term.wait_for_text("up"));
    pid = term.pid();
  }
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(RunWithoutTerminalTest, FilesInAndOut) {
  ScratchDir dir;
  dir.write_file("in.txt", "eingabe\n");
  const auto run = run_without_terminal(
      sh("test -t 0 || test -t 1 || echo no terminal; cat; echo fehler >&2; exit 4"), dir.path(),
      kDefaultTimeout, dir.path() / "in.txt");
  EXPECT_EQ(run.status, ExitStatus::exit_code(4));
  EXPECT_EQ(run.out, "no terminal\neingabe\n");
  EXPECT_EQ(run.err, "fehler\n");

  const auto start = std::chrono::steady_clock::now();
  const auto hung = run_without_terminal(sh("exec sleep 30"), dir.path(), 200ms);
  EXPECT_FALSE(hung.status.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace e2e
