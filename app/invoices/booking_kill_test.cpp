// Slow: kills spread over the booking steps, with real processes. A child books invoice 4711
// (stock, journal, number file, turnover, open item, each answered "j") and is killed with
// SIGKILL at a moment between its start and a little after the time a whole booking takes;
// after each kill the program starts again on the files it left: they agree with the booking
// record, and a cut-off booking is reported once with its steps.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "app/invoices/booking_record.h"
#include "app/invoices/printing_testing.h"

namespace app::invoices {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 100;
constexpr unsigned kSeed = 20270102;

class SlowBookingKillTest : public BookingTest {
 protected:
  void SetUp() override {
    BookingTest::SetUp();
    print::state().channels[1].device = "NUL";
    CLOSE_DATA_FILES();
    fs::create_directory(kPristine);
    for (const auto& e : fs::directory_iterator("."))
      if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(kPristine) / e.path().filename());
  }

  // The files were closed at the end of SetUp.
  void TearDown() override {}

  static void restore() {
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != kPristine) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(kPristine))
      fs::copy_file(e.path(), e.path().filename());
  }

  // The program as it runs the booking: started afresh on the files, the customer chosen.
  [[noreturn]] void book_in_child() {
    int code = 0;
    try {
      runtime::ScopedContext program{console};
      app::testing::start_toolkit();
      if (!open_program_files()) ::_exit(3);
      prepare_invoice();
      prepare_booking();
      print::state().channels[1].device = "NUL";
      xsam_file(kCustomerFile).SUCHE(1, "MEIER     ");
      console.type({"3", "j", "j", "j", "\r", "0"});
      print_menu();
      CLOSE_DATA_FILES();
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }

  // Starts a booking child and kills it after delay (none: lets it finish).
  void run_child(std::optional<std::chrono::microseconds> delay) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) book_in_child();
    if (delay) {
      std::this_thread::sleep_for(*delay);
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!delay) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }

  // Whether each step reached the files, read after a fresh start.
  std::map<BookingStep, bool> booked() {
    std::map<BookingStep, bool> b;
    b[BookingStep::kStock] = stock() == 8;
    b[BookingStep::kJournal] = fs::exists("WG_RJ.DAT") &&
                               file_bytes("WG_RJ.DAT").find("RECHNUNG 4711") != std::string::npos;
    b[BookingStep::kNumberFile] = fs::exists("2_RENR.DAT") && file_bytes("2_RENR.DAT") == "4711\r\n";
    b[BookingStep::kTurnover] = turnover() != 100;
    recfiles::XSAM& items = xsam_file(kOpenItemFile);
    items.SUCHE(1, "4711    ");
    b[BookingStep::kOpenItem] = items.error_code() == 0;
    return b;
  }

  static constexpr const char* kPristine = "PRISTINE";
};

TEST_F(SlowBookingKillTest, AfterEveryKillTheFilesAgreeWithTheBookingRecord) {
  RecordProperty("seed", static_cast<int>(kSeed));
  // How long a whole booking takes here, so that the kills spread over it.
  restore();
  const auto started = Clock::now();
  run_child(std::nullopt);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  {
    runtime::ScopedContext restarted{console};
    app::testing::start_toolkit();
    ASSERT_TRUE(open_program_files());
    for (const auto& [step, is_booked] : booked()) EXPECT_TRUE(is_booked) << static_cast<int>(step);
    EXPECT_FALSE(fs::exists(kBookingRecordFile));
    CLOSE_DATA_FILES();
  }

  std::mt19937 rng(kSeed);
  int untouched = 0, cut_off = 0, complete = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    restore();
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<long>(0, whole.count() * 11 / 10)(rng));
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay.count()) + " us");
    run_child(delay);

    runtime::ScopedContext restarted{console};
    app::testing::start_toolkit();
    ASSERT_TRUE(open_program_files());
    const std::map<BookingStep, bool> files = booked();
    const std::optional<BookingRecord> record = load_booking_record();
    if (!record) {
      // Killed before the booking began, or after it ended: none or all.
      bool all = true, none = true;
      for (const auto& [step, is_booked] : files) {
        all = all && is_booked;
        none = none && !is_booked;
      }
      EXPECT_TRUE(all || none);
      ++(all ? complete : untouched);
    } else {
      for (const auto& [step, state] : record->steps) {
        SCOPED_TRACE(static_cast<int>(step));
        if (step == BookingStep::kEinvoice) continue;  // switched off here
        if (state == StepState::kDone) {
          EXPECT_TRUE(files.at(step));
        }
        if (state == StepState::kOpen || state == StepState::kSkipped) {
          EXPECT_FALSE(files.at(step));
        }
      }
      if (!record->complete()) {
        ++cut_off;
        console.type({" "});
        REPORT_UNFINISHED_BOOKING();
        const std::string box = app::testing::image_text(console.images_at_waits().back());
        EXPECT_NE(box.find("RECHNUNG 4711 wurde nicht fertig gebucht:"), std::string::npos);
        for (const auto& [step, state] : record->steps) {
          EXPECT_NE(box.find(step_line(step, state)), std::string::npos) << box;
        }
        ASSERT_TRUE(load_booking_record().has_value());
        EXPECT_TRUE(load_booking_record()->reported);
        const std::size_t waits = console.images_at_waits().size();
        REPORT_UNFINISHED_BOOKING();
        EXPECT_EQ(console.images_at_waits().size(), waits) << "reported once";
      }
    }
    CLOSE_DATA_FILES();
  }
  RecordProperty("kills_before_the_booking", untouched);
  RecordProperty("kills_within_it", cut_off);
  RecordProperty("kills_after_it", complete);
  EXPECT_GT(cut_off, 0) << "no kill reached the booking steps";
}

}  // namespace
}  // namespace app::invoices
