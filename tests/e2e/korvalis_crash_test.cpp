// korvalis killed with SIGKILL at random moments while it enters customers and books
// invoices in a loop. After every kill the next start must reach the main menu without an
// error box; after the orderly end of that start every data file must open cleanly, the
// journal must hold whole lines only (a cut last piece at most, which its reader skips),
// and every customer and every booking that the screen had shown as done before the kill
// must be in the files.
//
// Eight runs of CRASH_KILLS kills each (default 25) on data directories of their own, so
// that CTest runs them side by side. The seed is fixed and printed; CRASH_SEED chooses
// another (each run adds its number).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/seed_testing.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 8;
constexpr long kDefaultKills = 25;
constexpr std::uint64_t kDefaultSeed = 20261224;
// A kill falls anywhere within this time after the start (CRASH_WITHIN_MS): one loop of a
// customer and a booked invoice takes about as long under the sanitizers.
constexpr long kKillWithinMs = 3000;
constexpr Duration kStart = std::chrono::seconds(30);
constexpr Duration kStep = std::chrono::seconds(20);
// A screen that had not come this long when the kill fell is a workload that had stopped.
constexpr auto kStalled = std::chrono::milliseconds(2500);
using Clock = std::chrono::steady_clock;

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0' ? fallback : std::strtol(v, nullptr, 10);
}

std::string five_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(5 - s.size(), '0') + s;
}

// The workload ended: the program is gone (killed), or a screen did not come.
struct Gone {};

class CrashRun {
 public:
  explicit CrashRun(std::uint64_t seed) : random_(seed) {
    data_ = scratch_.path() / "daten";
    fs::create_directories(data_);
    std::ofstream(data_ / "VOXRAN.DRK", std::ios::binary) << file_channels();
  }

  // One start, killed at a random moment of the workload.
  ::testing::AssertionResult killed_run() {
    start();
    std::atomic<bool> killed = false;
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    const long delay = std::uniform_int_distribution<long>(0, within_ms_)(random_);
    const pid_t pid = term_->pid();
    std::thread killer([&] {
      std::unique_lock lock(m);
      if (!cv.wait_for(lock, std::chrono::milliseconds(delay), [&] { return stop; })) {
        killed_at_ = Clock::now();
        killed = true;
        ::kill(pid, SIGKILL);
      }
    });
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    try {
      for (;;) {
        // Long runs stay below the capacities of the customer and open-item files (1000
        // and 500), also counting one record per kill whose write may have completed
        // unconfirmed.
        if (customers_.size() + static_cast<std::size_t>(kills_) < 950) enter_customer();
        book_invoice(items_.size() + static_cast<std::size_t>(kills_) < 450);
      }
    } catch (const Gone&) {
      if (!killed) result = ::testing::AssertionFailure() << "the workload stopped before the kill: " << why_;
      else if (killed_at_ - step_started_.load() > kStalled)
        result = ::testing::AssertionFailure() << "the workload had stopped before the kill, waiting for \""
                                               << waiting_for_ << "\"\n" << term_->dump();
    }
    {
      std::lock_guard lock(m);
      stop = true;
    }
    cv.notify_one();
    killer.join();
    if (!result) return result;
    term_->wait_for_exit(std::chrono::seconds(10));
    if (!term_->exit_status() || term_->exit_status()->exited || term_->exit_status()->signal != SIGKILL)
      return ::testing::AssertionFailure() << "the program did not die by the kill";
    ++kills_;
    return result;
  }

  // The start after a kill reaches the main menu; its orderly end leaves consistent files
  // that hold everything the screens had shown as done.
  ::testing::AssertionResult start_and_check() {
    start();
    // A kill within a booking: the start names its steps once, then the menu follows.
    if (auto r = term_->wait_until([&] { return term_->contains("Programmwahl KORVALIS") ||
                                                term_->contains(kBookingReportTitle); },
                                   "the menu or the report of a cut-off booking", kStart);
        !r)
      return r << "\n(the start after a kill)";
    if (term_->contains(kBookingReportTitle)) {
      if (!term_->contains("wurde nicht fertig gebucht:"))
        return ::testing::AssertionFailure() << "the report names no booking\n" << term_->dump();
      term_->type(" ");
    }
    if (auto r = wait_for_main_menu(*term_, kStart); !r) return r << "\n(the start after a kill)";
    term_->type("0");
    if (auto r = wait_for_end_question(*term_); !r) return r;
    term_->type("j");
    if (auto r = term_->wait_for_exit(std::chrono::seconds(20)); !r) return r;
    if (!(*term_->exit_status() == ExitStatus::exit_code(0)))
      return ::testing::AssertionFailure() << "the orderly end ended with " << describe(*term_->exit_status());
    std::set<std::string> checked;
    std::vector<std::string> problems = data_file_problems(data_, checked);
    const std::string customer_file = read_bytes(data_ / "2_KUND.DAT"), journal = read_bytes(data_ / "WG_RJ.DAT"),
                      item_file = read_bytes(data_ / "2_MAHN.DAT");
    const auto in = [](const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; };
    for (const std::string& c : customers_)
      if (!in(customer_file, c)) problems.push_back("customer " + c + " was entered, but is not in 2_KUND.DAT");
    for (const std::string& n : invoices_) {
      if (!in(journal, "~R" + n + "  ")) problems.push_back("invoice " + n + " was booked, but is not in the journal");
    }
    for (const std::string& n : items_)
      if (!in(item_file, n)) problems.push_back("invoice " + n + " was booked, but is no open item");
    if (problems.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "after kill " << kills_ << ":";
    for (const std::string& p : problems) failure << "\n  " << p;
    return failure;
  }

  int kills() const { return kills_; }
  std::size_t customers() const { return customers_.size(); }
  std::size_t invoices() const { return invoices_.size(); }
  const fs::path& data() const { return data_; }

 private:
  void start() {
    term_ = std::make_unique<PtyTerminal>();
    term_->start({"/bin/sh",
                  {"-c", "cd \"$1\" && exec \"$2\"", "crash", data_.string(), kKorvalis},
                  {{"ASAN_OPTIONS", sanitizer_options("ASAN_OPTIONS", "detect_leaks=0")}, {"CUPS_SERVER", "/nonexistent/cups.sock"}}});
  }

  // Types keys and waits for a text; a program gone or a screen that does not come ends
  // the workload.
  void step(const std::string& keys, std::string_view text) {
    step_started_ = Clock::now();
    waiting_for_ = text;
    if (!keys.empty()) term_->type(keys);
    if (auto r = term_->wait_for_text(text, kStep); !r) {
      why_ = r.message();
      throw Gone{};
    }
  }
  // The same for either of two texts.
  void either(const std::string& keys, std::string_view a, std::string_view b) {
    step_started_ = Clock::now();
    waiting_for_ = std::string(a) + "\" or \"" + std::string(b);
    term_->type(keys);
    const auto shown = [&] { return term_->contains(a) || term_->contains(b); };
    if (auto r = term_->wait_until(shown, waiting_for_, kStep); !r) {
      why_ = r.message();
      throw Gone{};
    }
  }
  void esc() {
    term_->type(key::kEsc);
    term_->pump(Duration(60));
  }

  void enter_customer() {
    step("", "Programmwahl KORVALIS [2.00]:");
    step("4", "Kundenkartei KORVALIS:");
    step("1", "Kunden eingeben:");
    const std::string term = "C" + five_digits(next_customer_);
    std::string keys = term + "\r1\rKunde " + term + "\r";
    for (int k = 0; k < 5; ++k) keys += "\r";
    keys += "\r\rSehr geehrte Damen und Herren,\rBuha " + term + "\r0\r";
    for (int k = 13; k < 16; ++k) keys += "\r";
    step(keys, "Kundenkartei KORVALIS:");
    customers_.push_back(term);
    ++next_customer_;
    esc();
  }

  // A net invoice of one line, printed as "Rechnung" and booked into the journal and, when
  // asked for, the open items; the stock is not booked.
  void book_invoice(bool open_item) {
    const std::string number = "R" + five_digits(next_invoice_);
    step("", "Programmwahl KORVALIS [2.00]:");
    step("1", "Rechnungseingabe - Hauptmenu:");
    step("4", "Arbeitsspeicher wirklich");
    step("j", "Rechnungseingabe - Hauptmenu:");
    step("2", "Rechnungstyp festlegen:");
    step("1", "Rechnungskopf eingeben:");
    step("\r\r\r\r" + key::ctrl('y') + number + "\r" + key::edit(key::Edit::kPageDown) + "\r", "Summe     :");
    std::string line;
    for (const char* cell : {"X1", "2", "Stk", "Teil", "1", "", "5"}) line += std::string(cell) + std::string(key::kTab);
    step(line, "      10.00");
    esc();
    step("", "Rechnungseingabe - Hauptmenu:");
    // The invoice has no customer of its own: the warning first.
    either("3", "auch verbucht werden soll", "<0> zum Rechnungseingabemenu");
    if (term_->contains("auch verbucht werden soll")) step(" ", "<0> zum Rechnungseingabemenu");
    either("3", "Lagerverwaltung:", "ist schon gebucht.");
    if (term_->contains("ist schon gebucht.")) {
      // A kill after the journal line of this number: it is not booked a second time.
      step("n", "<3> Druck als Rechnung");
      ++next_invoice_;
      step("0", "Rechnungseingabe - Hauptmenu:");
      esc();
      return;
    }
    step("n", "Rechnungsausgangsbuch:");
    step("j", "Mahnwesen:");
    if (open_item) {
      step("j", "Datum für 1. Mahnung:");
      either("\r", "<3> Druck als Rechnung", "E-Rechnung:");
      items_.push_back(number);
    } else {
      either("n", "<3> Druck als Rechnung", "E-Rechnung:");
    }
    // Without seller data no e-invoice is written, and a box after the last step says so.
    if (term_->contains("E-Rechnung:")) step(" ", "<3> Druck als Rechnung");
    invoices_.push_back(number);
    ++next_invoice_;
    step("0", "Rechnungseingabe - Hauptmenu:");
    esc();
  }

  std::mt19937_64 random_;
  long within_ms_ = env_number("CRASH_WITHIN_MS", kKillWithinMs);
  ScratchDir scratch_;
  fs::path data_;
  std::unique_ptr<PtyTerminal> term_;
  std::vector<std::string> customers_, invoices_, items_;
  int next_customer_ = 1;
  int next_invoice_ = 1;
  int kills_ = 0;
  std::string why_;
  // When the current screen was asked for, and when the kill fell (written by the killer
  // before it kills, read after it is joined).
  std::atomic<Clock::time_point> step_started_{};
  Clock::time_point killed_at_{};
  std::string waiting_for_;
};

class KorvalisCrashTest : public ::testing::TestWithParam<int> {};

TEST_P(KorvalisCrashTest, KilledAtRandomMomentsLosesNothingDone) {
  const std::uint64_t seed =
      platform::testing::test_seed("CRASH_SEED", kDefaultSeed) + static_cast<std::uint64_t>(GetParam());
  const long kills = env_number("CRASH_KILLS", kDefaultKills);
  std::cout << "crash run " << GetParam() << ": seed " << seed << ", " << kills << " kills" << std::endl;
  CrashRun run(seed);
  const auto started = std::chrono::steady_clock::now();
  for (long k = 0; k < kills; ++k) {
    ASSERT_TRUE(run.killed_run()) << "seed " << seed;
    ASSERT_TRUE(run.start_and_check()) << "seed " << seed;
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  std::cout << "crash run " << GetParam() << ": " << run.kills() << " kills in " << seconds << " s; "
            << run.customers() << " customers and " << run.invoices() << " bookings done before a kill"
            << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Runs, KorvalisCrashTest, ::testing::Range(0, kRuns));

}  // namespace
}  // namespace e2e
