// Whole bookings: the checks before the first write, the booking record with the box of done
// and undone steps when a write fails, the report of a cut-off booking at start, the open
// item of a paid-up invoice, and bookings on a nearly full disk.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "app/invoices/booking_record.h"
#include "app/invoices/printing_testing.h"
#include "recfiles/net_io.h"

namespace app::invoices {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The screens the user saw, joined.
std::string all_screens(const app::testing::KeysAtWaitsConsole& console) {
  std::string out;
  for (const auto& image : console.images_at_waits()) out += app::testing::image_text(image);
  return out;
}

// What a booking of the fixture's invoice 4711 (13.00 net, 15.47 with VAT, customer 0001,
// 2 x A1) leaves in the files, step by step.
class WholeBookingTest : public BookingTest {
 protected:
  bool stock_booked() { return stock() == 8; }
  static bool journal_booked() {
    return fs::exists("WG_RJ.DAT") && file_bytes("WG_RJ.DAT").find("RECHNUNG 4711") != std::string::npos;
  }
  static bool number_booked() { return fs::exists("2_RENR.DAT") && file_bytes("2_RENR.DAT") == "4711\r\n"; }
  bool turnover_booked() { return turnover() != 100; }
  static bool open_item_booked() {
    recfiles::XSAM& items = xsam_file(kOpenItemFile);
    items.SUCHE(1, "4711    ");
    return items.error_code() == 0;
  }

  std::map<BookingStep, bool> booked() {
    return {{BookingStep::kStock, stock_booked()},
            {BookingStep::kJournal, journal_booked()},
            {BookingStep::kNumberFile, number_booked()},
            {BookingStep::kTurnover, turnover_booked()},
            {BookingStep::kOpenItem, open_item_booked()}};
  }
};

// Each check refuses before anything is written, and its box says why.
TEST_F(WholeBookingTest, AFailedCheckBooksNothingAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* said;
  };
  const Case cases[] = {
      {"no number", [] { vars::V_SET("r_nr", 1, ""); }, "Die Rechnung hat keine Nummer."},
      {"journal is a link",
       [] { fs::create_symlink("ANDERS.DAT", "WG_RJ.DAT"); },
       "Die Datei WG_RJ.DAT ist ein Verweis (Link),"},
      {"number file is a fifo", [] { ASSERT_EQ(::mkfifo("2_RENR.DAT", 0600), 0); },
       "Die Datei 2_RENR.DAT ist keine einfache Datei."},
  };
  runtime::testing::TempDir::write("ANDERS.DAT", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    console.type({"3", " ", "0"});  // a key for the box
    print_menu();
    EXPECT_NE(all_screens(console).find(c.said), std::string::npos);
    EXPECT_NE(all_screens(console).find("Es wurde nichts gebucht."), std::string::npos);
    EXPECT_FALSE(stock_booked());
    EXPECT_FALSE(turnover_booked());
    EXPECT_FALSE(open_item_booked());
    EXPECT_FALSE(fs::exists(kBookingRecordFile));
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status("WG_RJ.DAT")), false);
    EXPECT_EQ(file_bytes("ANDERS.DAT"), "") << "nothing written through the link";
    vars::V_SET("r_nr", 1, "4711");
    fs::remove_all("WG_RJ.DAT");
    fs::remove("2_RENR.DAT");
  }
}

TEST_F(WholeBookingTest, APaidUpInvoiceBooksNoOpenItemAndSaysSo) {
  vars::V_SET("r_abschlag", 1, "15.47");
  console.type({"3", "j", "j", " ", "0"});  // no question for the open item: a key for the box
  print_menu();
  EXPECT_NE(all_screens(console).find("kein offener Posten."), std::string::npos);
  EXPECT_TRUE(stock_booked());
  EXPECT_TRUE(journal_booked());
  EXPECT_TRUE(number_booked());
  EXPECT_FALSE(open_item_booked());
  xsam_file(kOpenItemFile).FIRST(1);
  EXPECT_NE(xsam_file(kOpenItemFile).error_code(), 0) << "no item of any number";
  EXPECT_FALSE(fs::exists(kBookingRecordFile)) << "a whole booking leaves no record";
}

// A write that fails during the steps ends the booking in a box that lists every step; the
// record on disk says the same, and the files hold exactly the steps called done.
TEST_F(WholeBookingTest, AFailedWriteEndsInTheBoxOfDoneAndUndoneSteps) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // the answers, a key for the file's report, one for the box
    std::map<BookingStep, StepState> states;
  };
  using S = StepState;
  using B = BookingStep;
  const Case cases[] = {
      {"stock",
       {"3", "j", " ", " "},
       {{B::kStock, S::kOpen}, {B::kJournal, S::kOpen}, {B::kNumberFile, S::kOpen},
        {B::kTurnover, S::kOpen}, {B::kOpenItem, S::kOpen}}},
      {"turnover",
       {"3", "n", "j", " ", " "},
       {{B::kStock, S::kSkipped}, {B::kJournal, S::kDone}, {B::kNumberFile, S::kDone},
        {B::kTurnover, S::kStarted}, {B::kOpenItem, S::kOpen}}},
      {"open item",
       {"3", "n", "n", "j", "\r", " ", " "},
       {{B::kStock, S::kSkipped}, {B::kJournal, S::kSkipped}, {B::kNumberFile, S::kSkipped},
        {B::kTurnover, S::kSkipped}, {B::kOpenItem, S::kOpen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& key : c.keys) console.type({key});
    console.type({"0"});
    // Every write to a record file fails from here on.
    recfiles::net_io_fail_writes_after(0);
    print_menu();
    recfiles::net_io_clear_faults();
    const std::string box = all_screens(console);
    EXPECT_NE(box.find("Buchung unvollst\x84ndig:"), std::string::npos);
    const std::optional<BookingRecord> record = load_booking_record();
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->reported);
    const std::map<B, bool> files = booked();
    for (const auto& [step, state] : c.states) {
      SCOPED_TRACE(kStepLabels.at(step));
      EXPECT_EQ(record->state(step), state);
      EXPECT_NE(box.find(step_line(step, state)), std::string::npos);
      if (state == S::kDone) {
        EXPECT_TRUE(files.at(step));
      }
      if (state == S::kOpen || state == S::kSkipped) {
        EXPECT_FALSE(files.at(step));
      }
    }
    // The next booking starts afresh.
    fs::remove(kBookingRecordFile);
    fs::remove("WG_RJ.DAT");
    fs::remove("2_RENR.DAT");
    articles::book_stock("A1", 10 - stock());
  }
}

// At start a cut-off booking is shown once with its steps; nothing else changes. A record
// whose steps were all settled goes without a word.
TEST_F(WholeBookingTest, TheNextStartReportsACutOffBookingOnce) {
  runtime::testing::TempDir::write(std::string(kBookingRecordFile),
                                   "KORV+ Buchung\r\nRECHNUNG 4711\r\nneu\r\n"
                                   "LAGER erledigt\r\nJOURNAL begonnen\r\nNUMMER offen\r\n"
                                   "OP offen\r\n");
  console.type({" "});
  REPORT_UNFINISHED_BOOKING();
  const std::string box = screen_at_wait();
  EXPECT_NE(box.find("RECHNUNG 4711 wurde nicht fertig gebucht:"), std::string::npos);
  EXPECT_NE(box.find("Lagerbestand (2_ARTI.DAT)           erledigt"), std::string::npos);
  EXPECT_NE(box.find("Rechnungsausgangsbuch (WG_RJ.DAT)   unterbrochen"), std::string::npos);
  EXPECT_NE(box.find("Rechnungsnummer (2_RENR.DAT)        nicht erledigt"), std::string::npos);
  EXPECT_NE(box.find("Offener Posten (2_MAHN.DAT)         nicht erledigt"), std::string::npos);
  for (const auto& [step, is_booked] : booked()) EXPECT_FALSE(is_booked) << static_cast<int>(step);
  const std::size_t waits = console.images_at_waits().size();
  REPORT_UNFINISHED_BOOKING();  // reported once: no box, no key read
  EXPECT_EQ(console.images_at_waits().size(), waits);
  ASSERT_TRUE(load_booking_record().has_value());
  EXPECT_TRUE(load_booking_record()->reported);

  runtime::testing::TempDir::write(std::string(kBookingRecordFile),
                                   "KORV+ Buchung\r\nRECHNUNG 4711\r\nneu\r\nLAGER erledigt\r\n");
  REPORT_UNFINISHED_BOOKING();
  EXPECT_EQ(console.images_at_waits().size(), waits);
  EXPECT_FALSE(fs::exists(kBookingRecordFile));
}

// A small file system with exactly this much room left: booking books nothing and says why,
// or it completes; the files hold what the screens said.
class NearlyFullDiskTest : public WholeBookingTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const fs::path here = fs::current_path();
    if (::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=8m") != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno)
                   << "): a full disk cannot be shown without it";
    mounted_ = here;
    fs::current_path(here);  // into the new file system
    WholeBookingTest::SetUp();
    print::state().channels[1].device = "NUL";  // the booking is short of room, not the print
  }
  void TearDown() override {
    if (mounted_.empty()) return;
    WholeBookingTest::TearDown();
    fs::current_path("/");
    ::umount2(mounted_.c_str(), MNT_DETACH);
    fs::current_path(mounted_);
  }

  // Takes the free space down to kilobytes.
  static void leave_free(int kilobytes) {
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs(".", &vfs), 0);
    const auto free = static_cast<off_t>(vfs.f_bavail * vfs.f_frsize);
    const int fd = ::open("FILLER", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fallocate(fd, 0, free - off_t{kilobytes} * 1024), 0);
    ::close(fd);
    ASSERT_EQ(::statvfs(".", &vfs), 0);
    ASSERT_EQ(vfs.f_bavail * vfs.f_frsize, static_cast<unsigned long>(kilobytes) * 1024);
  }

  fs::path mounted_;
};

TEST_P(NearlyFullDiskTest, BookingIsWholeOrNothingAndSaysWhich) {
  leave_free(GetParam());
  console.type({"3", "j", "j", "j", "\r", "0"});
  print_menu();
  const std::string screens = all_screens(console);
  const std::map<BookingStep, bool> files = booked();
  if (screens.find("Buchung nicht m\x94glich:") != std::string::npos) {
    EXPECT_NE(screens.find("Zu wenig Platz auf der Festplatte:"), std::string::npos);
    EXPECT_NE(screens.find("Es wurde nichts gebucht."), std::string::npos);
    for (const auto& [step, is_booked] : files) EXPECT_FALSE(is_booked) << static_cast<int>(step);
  } else {
    EXPECT_EQ(screens.find("Buchung unvollst\x84ndig:"), std::string::npos) << screens;
    for (const auto& [step, is_booked] : files) EXPECT_TRUE(is_booked) << static_cast<int>(step);
  }
  EXPECT_FALSE(fs::exists(kBookingRecordFile));
  // With this much room the checks let it through, and it completes.
  if (GetParam() >= 64) {
    EXPECT_TRUE(files.at(BookingStep::kOpenItem));
  }
  if (GetParam() == 0) {
    EXPECT_FALSE(files.at(BookingStep::kJournal));
  }
}

INSTANTIATE_TEST_SUITE_P(FreeKilobytes, NearlyFullDiskTest, ::testing::Values(0, 4, 12, 64),
                         [](const auto& name_info) { return "Free" + std::to_string(name_info.param) + "kB"; });

}  // namespace
}  // namespace app::invoices
