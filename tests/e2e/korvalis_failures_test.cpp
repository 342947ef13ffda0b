// korvalis when things go wrong: starts killed while the data files are created, links
// in the data directory, a file-size limit, a terminal that cannot be used, and the exit
// status that tells a failure from a normal end.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr Duration kStartTimeout{20000};
constexpr std::array<const char*, 6> kDataFiles = {"2_RNG.DAT",  "2_TEXT.DAT", "2_MAHN.DAT",
                                                   "2_MTEX.DAT", "2_ARTI.DAT", "2_KUND.DAT"};

// korvalis in dir, run from a shell so that several runs can share one directory; before
// the program, the shell runs prefix (a limit, say).
void launch_in(PtyTerminal& term, const fs::path& dir, const std::string& prefix = "") {
  term.start({"/bin/sh", {"-c", prefix + "cd '" + dir.string() + "' && exec '" + kKorvalis + "'"}, {}});
}

void end_from_menu(PtyTerminal& term) {
  term.type("0");
  ASSERT_TRUE(wait_for_end_question(term));
  term.type("j");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0)) << "a normal end";
}

// The files in dir whose names start with ".": what a creation or a save leaves behind.
std::vector<std::string> hidden_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

// How many killed starts: KILLED_STARTS, 100 by default.
int killed_starts() {
  const char* n = std::getenv("KILLED_STARTS");
  return n != nullptr ? std::atoi(n) : 100;
}

TEST(KorvalisKilledStartTest, EveryKilledFirstStartIsFollowedByANormalStart) {
  // The six files as a clean first start creates them.
  ScratchDir clean;
  std::array<std::string, kDataFiles.size()> created;
  Duration creation{};
  {
    PtyTerminal term;
    const auto begun = std::chrono::steady_clock::now();
    launch_in(term, clean.path());
    ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
    creation = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - begun);
    end_from_menu(term);
    for (std::size_t i = 0; i < kDataFiles.size(); ++i) created[i] = clean.read_file(kDataFiles[i]);
  }
  std::mt19937 rng(20261224);
  const int starts = killed_starts();
  int killed_while_running = 0;
  for (int k = 0; k < starts; ++k) {
    SCOPED_TRACE("killed start " + std::to_string(k));
    ScratchDir dir;
    {
      PtyTerminal term;
      launch_in(term, dir.path());
      const auto delay = std::uniform_int_distribution<long>(0, creation.count() + 20)(rng);
      std::this_thread::sleep_for(Duration(delay));
      if (!term.wait_for_exit(Duration(0))) ++killed_while_running;
      term.send_signal(SIGKILL);
      term.wait_for_exit();
    }
    PtyTerminal next;
    launch_in(next, dir.path());
    ASSERT_TRUE(wait_for_main_menu(next, kStartTimeout)) << next.dump();
    end_from_menu(next);
    for (std::size_t i = 0; i < kDataFiles.size(); ++i)
      ASSERT_EQ(dir.read_file(kDataFiles[i]), created[i]) << kDataFiles[i];
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{}) << "leftovers";
  }
  std::cout << "[          ] starts killed while running: " << killed_while_running << " of "
            << starts << "\n";
  EXPECT_GT(killed_while_running, starts / 2);
}

TEST(KorvalisRaceTest, StartsRacingOnAnEmptyDirectoryLeaveOneCopyOnTheFiles) {
  ScratchDir dir;
  std::array<PtyTerminal, 3> terms;
  for (PtyTerminal& t : terms) launch_in(t, dir.path());
  // Each either reaches the menu or is refused with the sharing box; never two menus.
  int menus = 0, refused = 0;
  for (PtyTerminal& t : terms) {
    ASSERT_TRUE(t.wait_until([&] { return t.contains(kMenuTitle) || t.contains("Dateizugriff verweigert"); },
                             "the menu or the refusal", kStartTimeout));
    if (t.contains(kMenuTitle)) {
      ++menus;
    } else {
      ++refused;
      t.type(" ");
      ASSERT_TRUE(t.wait_for_exit());
      EXPECT_EQ(t.exit_status(), ExitStatus::exit_code(1));
    }
  }
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(refused, 2);
  for (PtyTerminal& t : terms)
    if (t.contains(kMenuTitle)) end_from_menu(t);
  for (const char* f : kDataFiles) EXPECT_EQ(dir.read_file(f).substr(0, 14), "wuka software ") << f;
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
}

TEST(KorvalisLinkTest, AJobFileLinkIsNeitherCopiedNorReplacedAndItsTargetStays) {
  ScratchDir dir;
  ScratchDir elsewhere;
  elsewhere.write_file("passwd", "root:x:0:0:root:/root:/bin/sh\n");
  fs::create_symlink(elsewhere.path() / "passwd", dir.path() / "VOXRAN.DRJ");
  PtyTerminal term;
  launch_in(term, dir.path());
  // No job file: the defaults hold for the run; what the link leads to is not copied.
  ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout)) << term.dump();
  end_from_menu(term);
  EXPECT_EQ(elsewhere.read_file("passwd"), "root:x:0:0:root:/root:/bin/sh\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "VOXRAN.DRJ"));
  EXPECT_FALSE(fs::exists(dir.path() / "VOXRAN.DJB"));
}

TEST(KorvalisExitStatusTest, TheFatalErrorScreenEndsWithStatusOne) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "2_STAM.DAT");  // cannot be read as the master data
  PtyTerminal term;
  launch_in(term, dir.path());
  ASSERT_TRUE(term.wait_for_text("Programmabbruch durch Fehler.", kStartTimeout)) << term.dump();
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(1));
  EXPECT_TRUE(terminal_restored(term, ShellScreen::kMayBeGone));
}

TEST(KorvalisFileSizeLimitTest, AWriteBeyondTheLimitIsReportedAndTheTerminalComesBack) {
  ScratchDir dir;
  PtyTerminal term;
  launch_in(term, dir.path(), "ulimit -f 40; ");  // 40 blocks: far below the first data file
  ASSERT_TRUE(term.wait_for_text("Fehler beim Schreiben", kStartTimeout)) << term.dump();
  EXPECT_TRUE(term.contains("Datei 2_RNG.DAT"));
  term.type(" ");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(1)) << "ended by the error, not by a signal";
  EXPECT_TRUE(terminal_restored(term));
  EXPECT_FALSE(dir.exists("2_RNG.DAT"));
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
}

// Without cursor addressing (TERM=dumb) or without TERM the refusal is plain text; input
// from the terminal still gets its key wait.
class UnusableTerminalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableTerminalTest, RefusesInPlainTextAndEndsWithStatusOne) {
  PtyTerminal term({.term = GetParam()});
  term.start({kKorvalis, {}, {{"TERM", GetParam()}}});
  ASSERT_TRUE(term.wait_for_text("Bildschirmsteuerung über ANSI.SYS nicht möglich", kStartTimeout));
  EXPECT_TRUE(term.contains("Programm benötigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!"));
  EXPECT_FALSE(term.wait_for_exit(100ms)) << "the key wait";
  term.type("x");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(1));
  EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "no escape sequences";
  EXPECT_TRUE(term.modes_restored());
}

INSTANTIATE_TEST_SUITE_P(Terms, UnusableTerminalTest, ::testing::Values("dumb", ""),
                         [](const auto& info) {
                           return std::string(info.param).empty() ? "Unset" : "Dumb";
                         });

}  // namespace
}  // namespace e2e
