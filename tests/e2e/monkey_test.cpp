// The keystroke monkey: the real korvalis and setup in a pseudo-terminal, fed random keys
// (mostly menu digits, ENTER, ESC, cursor and function keys, and typed text with umlauts),
// restarted whenever they end, on one data directory per program. Now and then a route
// takes korvalis from its main menu straight into one of its masks or runs (customer and
// article entry, the invoice header and line editor, the print menu, the archive, the
// dunning run, the mailing editor, the printed lists); random keys go on from there. Its
// channel 1 and 2 print into files of the data directory, so the print runs really print.
//
// It fails on a crash (an end by a signal or with an exit code other than 0), a sanitizer
// report (on the terminal or in the sanitizer log files), a hang (no answer within seconds
// of a key: a key that changes nothing on the screen is answered by the redraw that a
// window-size change asks for), and data files that do not open cleanly afterwards (after
// every end of a program, in this process through the record-file and printing modules and
// the readers of the journal and the number files), and a start that does not reach the
// main menu (an error box about the files left behind).
//
// MONKEY_KEYS: keys per program (default 600). MONKEY_SEED: replays a run; each run
// otherwise draws a fresh seed and prints it. The same seed sends the same keys.
// MONKEY_LOG=file writes the keys sent to file.korvalis and file.setup.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kDefaultKeys = 600;
// The first answer to a key; without one the window-size probe asks for a redraw.
constexpr Duration kFirstAnswer{60};
// Output has settled when nothing more came for this long.
constexpr Duration kQuiet{15};
// No answer at all for this long after a key or probe is a hang.
constexpr Duration kHang{10000};
// A start (creating the data files) or a long run may write for this long without a pause.
constexpr Duration kBusy{120000};
// A lone ESC is taken as ESC only after 25 ms without a following byte.
constexpr Duration kAfterEsc{60};

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  return std::strtol(v, nullptr, 10);
}

std::uint64_t monkey_seed() {
  if (const char* v = std::getenv("MONKEY_SEED"); v != nullptr && *v != '\0')
    return std::strtoull(v, nullptr, 10);
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// ---- keys ---------------------------------------------------------------------------------

struct Key {
  std::string bytes;
  std::string name;
  bool lone_esc = false;
};

// Random keys from a seed alone, never from what the program shows: a seed replays exactly.
class KeySource {
 public:
  // routes: whether the routes into korvalis's menus are mixed in.
  explicit KeySource(std::uint64_t seed, bool routes = false) : random_(seed), routes_(routes) {}

  Key next(bool application_cursor) {
    if (!queued_.empty()) {
      Key k = queued_.front();
      queued_.pop_front();
      return k;
    }
    if (routes_ && uniform(0, 99) < 5) {
      queue_route();
      return next(application_cursor);
    }
    const int pick = uniform(0, 99);
    if (pick < 24) {
      // 0 leaves most menus and ends the programs from their main menus: it comes seldom,
      // so that the monkey gets deeper.
      const char d = static_cast<char>(uniform(0, 19) == 0 ? '0' : '1' + uniform(0, 8));
      return {std::string(1, d), std::string(1, d)};
    }
    if (pick < 36) return {std::string(key::kEnter), "ENTER"};
    if (pick < 45) return {std::string(key::kEsc), "ESC", true};
    if (pick < 61) return cursor_key(application_cursor);
    if (pick < 68) {
      const int f = uniform(1, 12);
      const unsigned mod = uniform(0, 9) == 0 ? key::kShift : key::kNoModifier;
      return {key::function(f, mod), (mod ? "Shift-F" : "F") + std::to_string(f)};
    }
    if (pick < 81) return text();
    if (pick < 86) {
      static const char* kAnswers[] = {"j", "n", "J", "N"};
      const char* a = kAnswers[uniform(0, 3)];
      return {a, a};
    }
    if (pick < 92) {
      switch (uniform(0, 2)) {
        case 0: return {std::string(key::kTab), "TAB"};
        case 1: return {std::string(key::kShiftTab), "Shift-TAB"};
        default: return {std::string(key::kBackspace), "BACKSPACE"};
      }
    }
    if (pick < 97) {
      static const char kCtrl[] = "yabdefghklnoprstuvwxz";
      const char c = kCtrl[uniform(0, static_cast<int>(sizeof kCtrl) - 2)];
      return {key::ctrl(c), std::string("Ctrl-") + c};
    }
    const char c = static_cast<char>('a' + uniform(0, 25));
    return {key::alt(c), std::string("Alt-") + c};
  }

 private:
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  // Back to the main menu from wherever the keys had led (ESC leaves masks and menus; at
  // the main menu it asks whether to end, which "n" and the next ESC answer), then the
  // menu keys of one mask or run, and for the masks a few typed fields.
  void queue_route() {
    struct Route {
      const char* name;
      std::vector<std::string> keys;
    };
    const std::string enter(key::kEnter), tab(key::kTab), esc(key::kEsc);
    const std::string page_down = key::edit(key::Edit::kPageDown);
    static const std::vector<Route> kRoutes = {
        {"customer entry", {"4", "1", "Müller GmbH", enter, "Hauptstraße 1", enter, "12345", enter}},
        {"customer change", {"4", "2", enter}},
        {"customer list", {"4", "5", "1"}},
        {"customer screen list", {"4", "4", "1"}},
        {"article entry", {"3", "1", "A-100", enter, "Schraube", enter, "12,50", enter}},
        {"stock booking", {"3", "6", enter}},
        {"article list", {"3", "5", "1"}},
        {"recipient", {"1", "1", enter}},
        {"invoice header and lines", {"1", "2", "1", enter, enter, page_down, enter, "A-100", tab, "3", tab}},
        // A direct invoice of one line, printed and booked into journal and open items (a
        // key for the box that no e-invoice was written without seller data).
        {"booked invoice",
         {"1", "4", "j", "2", "1", page_down, enter, "X1", tab, "2", tab, tab, "Teil", tab, "1", tab, tab,
          "5", tab, esc, "3", " ", "3", "n", "j", " ", "j", enter}},
        {"print menu", {"1", "3", enter}},
        {"printed invoice", {"1", "3", enter, "3", "1"}},
        {"next invoice", {"1", "4", "j"}},
        {"archive", {"1", "5"}},
        {"archive save", {"1", "5", "1"}},
        {"master data", {"2"}},
        // An open item typed in by hand (ESC in the customer pick), so that the dunning
        // run has items to ask about.
        {"open item by hand",
         {"5", "5", "1", esc, "Firma Monkey" + enter + enter + enter + enter + enter + enter +
                                  "Sehr geehrte Damen und Herren," + enter + enter + "00000042" + enter +
                                  "01.12.26" + enter + "119" + page_down + enter}},
        {"dunning run", {"5", "3", enter}},
        {"payment", {"5", "4"}},
        {"journal", {"5", "2", "2"}},
        {"dunning texts", {"5", "6"}},
        {"mailing editor", {"6", "1", "Sehr geehrte Damen und Herren,", enter, "Größe"}},
        {"serial letters", {"6", "7"}},
    };
    const Route& r = kRoutes[static_cast<std::size_t>(uniform(0, static_cast<int>(kRoutes.size()) - 1))];
    for (int i = 0; i < 5; ++i) queued_.push_back({std::string(key::kEsc), "ESC", true});
    queued_.push_back({"n", "n"});
    queued_.push_back({std::string(key::kEsc), "ESC", true});
    queued_.push_back({"n", "n"});
    for (const std::string& k : r.keys)
      queued_.push_back({k, k == enter ? "ENTER" : k == tab ? "TAB" : k == esc ? "ESC" : k == page_down ? "PgDn" : k,
                         k == esc});
    queued_.front().name = std::string("[route ") + r.name + "] ESC";
  }

  Key cursor_key(bool application) {
    const int which = uniform(0, 9);
    unsigned mod = key::kNoModifier;
    if (uniform(0, 7) == 0) mod = uniform(0, 1) ? key::kCtrl : key::kShift;
    static const char* kNames[] = {"Up", "Down", "Right", "Left", "Home", "End",
                                   "Insert", "Delete", "PgUp", "PgDn"};
    const std::string name = std::string(mod == key::kCtrl ? "Ctrl-" : mod == key::kShift ? "Shift-" : "") +
                             kNames[which];
    if (which < 6) return {key::cursor(static_cast<key::Cursor>(which), mod, application), name};
    return {key::edit(static_cast<key::Edit>(which - 6), mod), name};
  }

  // Words as a user types them into forms: names with umlauts, amounts, dates, a character
  // without a CP437 form (to be ignored), and now and then random letters.
  Key text() {
    static const char* kWords[] = {"Müller", "Straße 5", "Größe", "äöüÄÖÜß", "12,50", "1.234,56",
                                   "01.02.93", "31.12.99", "Änderung", "José", "7", "-3",
                                   "100", "ÿ½", "€uro", "Kunde", "AAAA", "zz"};
    constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);
    if (uniform(0, 4) != 0) {
      const char* w = kWords[uniform(0, kWordCount - 1)];
      return {w, std::string("\"") + w + "\""};
    }
    std::string s;
    const int n = uniform(1, 12);
    for (int i = 0; i < n; ++i) s += static_cast<char>(uniform(0, 5) == 0 ? ' ' : 'a' + uniform(0, 25));
    return {s, "\"" + s + "\""};
  }

  std::mt19937_64 random_;
  bool routes_;
  std::deque<Key> queued_;
};

// ---- the monkey -----------------------------------------------------------------------------

struct Finding {
  std::string what;
};

// What the monkey knows of the program it drives.
struct Program {
  std::string binary;
  std::string label;
  // Every start must reach this text (the main menu); empty: no such check.
  std::string menu_title = {};
  // The routes into the menus of korvalis and its file channels.
  bool korvalis = false;
  // Screen texts of the masks and runs whose reach the run reports.
  std::vector<std::string> landmarks = {};
  // The longest a start may take to reach the main menu (the first creates the data files).
  Duration start_time = kBusy;
  // The title of a box that the start after the monkey's own SIGTERM may show before the
  // main menu: the report of a booking that this end cut off. A key takes it away. At any
  // other start it is a finding like any other box.
  std::string cut_off_report = {};
};

class Monkey {
 public:
  Monkey(const Program& program, std::uint64_t seed, Duration hang = kHang)
      : program_(program), keys_(seed, program.korvalis), hang_(hang) {
    // Nested, so that a name a user could type with ".." still lands in the scratch directory.
    data_ = scratch_.path() / "run" / "daten";
    logs_ = scratch_.path() / "logs";
    fs::create_directories(data_);
    fs::create_directories(logs_);
    if (program.korvalis) std::ofstream(data_ / "VOXRAN.DRK", std::ios::binary) << file_channels();
    // MONKEY_LOG=file: every key sent, one per line, and each start.
    if (const char* path = std::getenv("MONKEY_LOG"); path != nullptr && *path != '\0')
      log_ = std::make_unique<std::ofstream>(std::string(path) + "." + program_.label);
  }

  // Sends `count` keys; restarts the program whenever it ends. Empty on success.
  std::optional<Finding> run(long count) {
    if (auto f = start()) return f;
    for (sent_ = 0; sent_ < count; ++sent_) {
      if (!term_ || ended()) {
        if (auto f = after_end()) return f;
        if (auto f = start()) return f;
      }
      const Key k = keys_.next(app_cursor_);
      remember(k);
      if (log_) *log_ << k.name << "\n";
      term_->type(k.bytes);
      if (auto f = answer(k)) return f;
      if (term_)
        for (const std::string& l : program_.landmarks)
          if (term_->contains(l)) reached_.insert(l);
    }
    if (!ended()) {
      term_->send_signal(SIGTERM);
      if (!term_->wait_for_exit(hang_)) return fail("no end within " + std::to_string(hang_.count()) + " ms of SIGTERM");
    }
    return after_end();
  }

  // Starts the program once more on the data the run left, which the run ended by SIGTERM:
  // it must show its main menu, perhaps after the report of what that end cut off.
  std::optional<Finding> start_once_more() {
    if (auto f = start(true)) return f;
    term_->send_signal(SIGTERM);
    return after_end();
  }

  long sent() const { return sent_; }
  int starts() const { return starts_; }
  int probes() const { return probes_; }
  // The files the checks after the ends of the program have read.
  std::string checked_files() const {
    std::string all;
    for (const auto& n : checked_) all += (all.empty() ? "" : ", ") + n;
    return all;
  }
  const fs::path& data_dir() const { return data_; }
  std::string reached() const {
    std::string all;
    for (const auto& l : program_.landmarks) all += (all.empty() ? "" : ", ") + std::string(reached_.count(l) ? "" : "NOT ") + l;
    return all;
  }

 private:
  std::optional<Finding> start(bool after_sigterm = false) {
    term_ = std::make_unique<PtyTerminal>();
    seen_ = 0;
    app_cursor_ = false;
    ++starts_;
    if (log_) *log_ << "-- start " << starts_ << "\n";
    Launch launch{"/bin/sh",
                  {"-c", "cd \"$1\" && exec \"$2\"", "monkey", data_.string(), program_.binary},
                  {{"ASAN_OPTIONS", sanitizer_options("ASAN_OPTIONS", "detect_leaks=1:log_path=" + (logs_ / "asan").string())},
                   {"UBSAN_OPTIONS", sanitizer_options("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:log_path=" +
                                                                             (logs_ / "ubsan").string())},
                   // Whatever a channel names, no print job may leave this machine.
                   {"CUPS_SERVER", "/nonexistent/cups.sock"}}};
    term_->start(launch);
    // The first start creates the data files.
    if (!term_->wait_until([&] { return !term_->output().empty(); }, "the first screen", kBusy) && !ended())
      return fail("no screen within " + std::to_string(kBusy.count() / 1000) + " s of the start");
    const std::string& menu = program_.menu_title;
    const std::string& report = program_.cut_off_report;
    if (menu.empty()) return settle();
    const bool may_report = after_sigterm && !report.empty();
    term_->wait_until([&] { return term_->contains(menu) || (may_report && term_->contains(report)); },
                      "the main menu", program_.start_time);
    if (may_report && !term_->contains(menu) && term_->contains(report)) {
      if (auto f = settle()) return f;
      term_->type(" ");
      term_->wait_for_text(menu, program_.start_time);
    }
    if (!term_->contains(menu)) return fail("the start does not reach the main menu");
    return settle();
  }

  bool ended() {
    if (!term_) return true;
    // wait_for_exit with no time reaps an ended program and reads its last output.
    return term_->exit_status().has_value() || static_cast<bool>(term_->wait_for_exit(Duration(0)));
  }

  bool output_grew(Duration timeout) {
    const std::size_t before = term_->output().size();
    const bool grew = static_cast<bool>(
        term_->wait_until([&] { return term_->output().size() != before; }, "output", timeout));
    track_cursor_mode();
    return grew;
  }

  // Reads output until it pauses.
  std::optional<Finding> settle() {
    const auto start = Clock::now();
    while (output_grew(kQuiet)) {
      if (Clock::now() - start > kBusy) return fail("output does not stop");
    }
    return std::nullopt;
  }

  // Waits for the answer to a key: output, or the end of the program. A key that changes
  // nothing on the screen sends nothing back; then the window grows by a row and shrinks
  // again, and a program that waits for keys redraws its screen each time.
  std::optional<Finding> answer(const Key& k) {
    const auto sent_at = Clock::now();
    if (output_grew(kFirstAnswer) || ended()) {
      if (auto f = settle()) return f;
    } else {
      ++probes_;
      for (int rows : {26, 25}) {
        term_->resize(rows, 80);
        if (!output_grew(hang_) && !ended())
          return fail("hang: no answer to the key or to a window-size change for " +
                      std::to_string(hang_.count()) + " ms");
        if (auto f = settle()) return f;
        if (ended()) break;
      }
    }
    if (k.lone_esc) {
      const auto left = kAfterEsc - std::chrono::duration_cast<Duration>(Clock::now() - sent_at);
      if (left > Duration(0)) std::this_thread::sleep_for(left);
    }
    return std::nullopt;
  }

  void track_cursor_mode() {
    const std::string& out = term_->output();
    for (std::size_t at = seen_ >= 4 ? seen_ - 4 : 0;;) {
      const std::size_t p = out.find("\x1b[?1", at);
      if (p == std::string::npos || p + 5 > out.size()) break;
      if (out[p + 4] == 'h') app_cursor_ = true;
      if (out[p + 4] == 'l') app_cursor_ = false;
      at = p + 1;
    }
    seen_ = out.size();
  }

  std::optional<Finding> after_end() {
    if (!term_) return std::nullopt;
    term_->wait_for_exit(hang_);
    const auto& status = term_->exit_status();
    if (!status) return fail("the program does not end");
    if (!(*status == ExitStatus::exit_code(0))) return fail("the program ended with " + describe(*status));
    const std::string& out = term_->output();
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
      if (out.find(report) != std::string::npos) return fail(std::string("sanitizer report on the terminal: ") + report);
    for (const auto& entry : fs::directory_iterator(logs_)) {
      const std::string log = read_bytes(entry.path());
      if (!log.empty()) return fail("sanitizer report " + entry.path().filename().string() + ":\n" + log.substr(0, 6000));
    }
    const std::vector<std::string> problems = data_file_problems(data_, checked_);
    if (!problems.empty()) {
      std::string all;
      for (const auto& p : problems) all += "\n  " + p;
      return fail("data files after the end:" + all);
    }
    term_.reset();
    return std::nullopt;
  }

  void remember(const Key& k) {
    last_.push_back(k.name);
    if (last_.size() > 40) last_.pop_front();
  }

  Finding fail(const std::string& what) {
    std::ostringstream out;
    out << program_.label << ": " << what << "\nafter " << sent_ << " keys, start " << starts_
        << "; the last keys:";
    for (const auto& n : last_) out << " " << n;
    if (term_) out << "\n" << term_->dump();
    return {out.str()};
  }

  const Program program_;
  std::set<std::string> reached_;
  KeySource keys_;
  Duration hang_;
  ScratchDir scratch_;
  fs::path data_, logs_;
  std::unique_ptr<PtyTerminal> term_;
  std::size_t seen_ = 0;
  bool app_cursor_ = false;
  long sent_ = 0;
  int starts_ = 0;
  int probes_ = 0;
  std::deque<std::string> last_;
  std::set<std::string> checked_;
  std::unique_ptr<std::ofstream> log_;
};

void run_monkey(const Program& program) {
  const std::string& label = program.label;
  const std::uint64_t seed = monkey_seed();
  const long keys = env_number("MONKEY_KEYS", kDefaultKeys);
  std::cout << "monkey " << label << ": seed " << seed << " (MONKEY_SEED=" << seed
            << " replays it), " << keys << " keys" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  Monkey monkey(program, seed);
  const auto started = Clock::now();
  std::optional<Finding> finding = monkey.run(keys);
  if (!finding) finding = monkey.start_once_more();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
  std::cout << "monkey " << label << ": " << monkey.sent() << " keys in " << seconds << " s, "
            << monkey.starts() << " starts, " << monkey.probes() << " window-size probes; data files checked: "
            << monkey.checked_files() << std::endl;
  if (!program.landmarks.empty()) std::cout << "monkey " << label << ": screens reached: " << monkey.reached() << std::endl;
  if (finding) FAIL() << "seed " << seed << ": " << finding->what;
}

// The monkey's own checks, on small shell programs that misbehave in one way each. They
// start in raw mode without echo, as the real programs do, and show a first screen.
struct Misbehaviour {
  const char* name;
  const char* script;
  const char* expected;  // in the finding
};

TEST(Monkey, FindsHangsCrashesSanitizerReportsAndBadDataFiles) {
  const Misbehaviour cases[] = {
      {"reads no more keys", "sleep 30", "hang: no answer"},
      {"dies by a signal after a few keys", "head -c 3 >/dev/null; kill -SEGV $$", "signal"},
      {"ends with an exit code", "head -c 3 >/dev/null; exit 3", "exit code 3"},
      {"writes a sanitizer report",
       "head -c 3 >/dev/null; printf '==1==ERROR: AddressSanitizer: heap-buffer-overflow'; exit 0",
       "sanitizer report on the terminal"},
      {"leaves a data file in the middle of a change",
       "head -c 3 >/dev/null; printf 'wuka software XSAM-Datei : %3600s' N > 2_TEST.DAT; exit 0",
       "2_TEST.DAT: status byte is not \"J\""},
  };
  for (const Misbehaviour& c : cases) {
    ScratchDir dir;
    const fs::path script = dir.path() / "program.sh";
    dir.write_file("program.sh", std::string("#!/bin/sh\nstty raw -echo\nprintf 'ready'\n") + c.script + "\n");
    fs::permissions(script, fs::perms::owner_all);
    Monkey monkey({.binary = script.string(), .label = c.name}, 7, Duration(1000));
    const std::optional<Finding> finding = monkey.run(50);
    ASSERT_TRUE(finding.has_value()) << c.name;
    EXPECT_NE(finding->what.find(c.expected), std::string::npos) << c.name << ":\n" << finding->what;
  }
}

// A start that shows a box about its files instead of the main menu is a finding, also
// when the program still answers every key.
TEST(Monkey, FindsAStartThatDoesNotReachTheMainMenu) {
  ScratchDir dir;
  const fs::path script = dir.path() / "program.sh";
  dir.write_file("program.sh",
                 "#!/bin/bash\nstty raw -echo\ntrap 'exit 0' TERM\n"
                 "if [ -e started ]; then printf 'Datei defekt'; else touch started; printf 'Hauptmenu'; fi\n"
                 "while IFS= read -r -n1 c; do printf x; done\n");
  fs::permissions(script, fs::perms::owner_all);
  Monkey monkey({.binary = script.string(), .label = "box at the second start", .menu_title = "Hauptmenu",
                 .start_time = Duration(1000)},
                7, Duration(1000));
  EXPECT_FALSE(monkey.run(5).has_value()) << "the first start shows the menu";
  const std::optional<Finding> finding = monkey.start_once_more();
  ASSERT_TRUE(finding.has_value());
  EXPECT_NE(finding->what.find("does not reach the main menu"), std::string::npos) << finding->what;
}

// The report of what the monkey's own SIGTERM cut off may stand before the main menu at the
// start after that end, and is taken away by a key; at a start after the program's own end
// it is a finding.
TEST(Monkey, TakesTheReportOfACutOffOnlyAfterItsOwnEnd) {
  // ENDS=yes: the program ends itself at its first key after the menu, and reports a cut-off
  // at its next start as well.
  const std::string program =
      "stty raw -echo\ntrap 'touch cut; exit 0' TERM\n"
      "if [ -e cut ]; then rm cut; printf 'Bericht'; read -r -n1 c; fi\nprintf 'Hauptmenu'\n"
      "while IFS= read -r -n1 c; do printf x; [ -n \"$ENDS\" ] && touch cut && exit 0; done\n";
  for (const bool ends_itself : {false, true}) {
    ScratchDir dir;
    const fs::path script = dir.path() / "program.sh";
    dir.write_file("program.sh", std::string("#!/bin/bash\nENDS=") + (ends_itself ? "yes" : "") + "\n" + program);
    fs::permissions(script, fs::perms::owner_all);
    Monkey monkey({.binary = script.string(), .label = "report", .menu_title = "Hauptmenu",
                   .start_time = Duration(1000), .cut_off_report = "Bericht"},
                  7, Duration(1000));
    const std::optional<Finding> run = monkey.run(5);
    if (ends_itself) {
      ASSERT_TRUE(run.has_value()) << "the report at a start after the program's own end";
      EXPECT_NE(run->what.find("does not reach the main menu"), std::string::npos) << run->what;
      continue;
    }
    ASSERT_FALSE(run.has_value()) << run->what;
    const std::optional<Finding> again = monkey.start_once_more();
    EXPECT_FALSE(again.has_value()) << again->what;
  }
}

// A program that answers every key runs through its keys.
TEST(Monkey, PassesAProgramThatAnswersEveryKey) {
  ScratchDir dir;
  const fs::path script = dir.path() / "program.sh";
  dir.write_file("program.sh",
                 "#!/bin/bash\nstty raw -echo\ntrap 'exit 0' TERM\nprintf 'ready'\n"
                 "while IFS= read -r -n1 c; do printf x; done\n");
  fs::permissions(script, fs::perms::owner_all);
  Monkey monkey({.binary = script.string(), .label = "echoing"}, 7, Duration(1000));
  const std::optional<Finding> finding = monkey.run(40);
  EXPECT_FALSE(finding.has_value()) << finding->what;
  EXPECT_EQ(monkey.sent(), 40);
}

// The same seed sends the same keys.
TEST(Monkey, ASeedGivesTheSameKeys) {
  KeySource a(12345), b(12345), c(54321);
  bool differs = false;
  for (int i = 0; i < 500; ++i) {
    const Key ka = a.next(false);
    EXPECT_EQ(ka.bytes, b.next(false).bytes) << "key " << i;
    differs = differs || ka.bytes != c.next(false).bytes;
  }
  EXPECT_TRUE(differs);
}

TEST(Monkey, Korvalis) {
  run_monkey({.binary = kKorvalis,
              .label = "korvalis",
              .menu_title = std::string(kMenuTitle),
              .korvalis = true,
              .landmarks = {"Kunden eingeben:", "Artikel eingeben:", "Rechnungskopf eingeben:", "Summe     :",
                            "Druckprogramme:", "Rechnungsablage:", "KORVALIS Stammdaten:", "Mahnung drucken:",
                            "Text eingeben:", "Kunden Druckerlisten:", "Rechnungsausgangsbuch:"},
              .cut_off_report = std::string(kBookingReportTitle)});
}

TEST(Monkey, Setup) {
  run_monkey({.binary = SETUP_BINARY, .label = "setup", .menu_title = "wuka Installationsprogramm [2.20]:"});
}

}  // namespace
}  // namespace e2e
