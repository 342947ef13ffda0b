// A record file with a progress of its own: creation, growth and rebuild tell it every step
// and ask it for ESC, and touch neither the screen nor the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

namespace e = xsam_error;

// A console the file must never use: every key poll and every presented screen fails.
class ForbiddenConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    ADD_FAILURE() << "the file read a key";
    return HeadlessConsole::read_key(wait);
  }
  void present(const std::uint8_t* image) override {
    ADD_FAILURE() << "the file presented the screen";
    HeadlessConsole::present(image);
  }
};

// Writes down every call; asks for ESC at the given question (1-based), never when 0.
class RecordingProgress : public FileProgress {
 public:
  void creation_started(std::string_view name, std::int32_t count, FileType type) override {
    log.push_back((type == FileType::kBlock ? "block creation " : "creation ") + std::string(name) +
                  " " + std::to_string(count));
  }
  void growth_started(std::string_view name, std::int32_t count) override {
    log.push_back("growth " + std::string(name) + " " + std::to_string(count));
  }
  void reorganisation_part(int part, std::string_view name, std::int32_t count) override {
    log.push_back("part " + std::to_string(part) + " " + std::string(name) + " " +
                  std::to_string(count));
  }
  void record_reached(std::int32_t n) override { log.push_back("record " + std::to_string(n)); }
  void records_checked(std::int32_t n, std::int32_t done) override {
    log.push_back("checked " + std::to_string(n) + " " + std::to_string(done));
  }
  void records_written() override { log.push_back("written"); }
  void run_ended() override { log.push_back("ended"); }
  bool escape_requested(const std::function<void()>&) override {
    log.push_back("esc?");
    return ++questions == escape_at;
  }
  void report(XSAM& file) override { log.push_back("report " + std::to_string(file.error_code())); }
  void report(BRAM& file) override { log.push_back("block report " + std::to_string(file.error_code)); }

  std::vector<std::string> log;
  int escape_at = 0;
  int questions = 0;
};

class FileProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::start_modules();
    vars::V_DEFLIST("p_key|S6],p_text|S10]");
    runtime::WRITE_AT(12, 0, "unchanged");
  }
  void init(XSAM& x, std::int32_t capacity) {
    x.set_progress(progress);
    x.INIT("p_key", testing::field_list("p_key,p_text"), "P.DAT", "Probe", capacity, true);
    ASSERT_EQ(x.error_code(), 0);
  }
  void add(XSAM& x, const std::string& key) {
    vars::V_SET("p_key", 1, key);
    vars::V_SET("p_text", 1, "t" + key);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << key;
  }
  void expect_screen_untouched() {
    EXPECT_EQ(runtime::row_text(12, 0, 9), "unchanged");
    for (int r = 0; r < 12; ++r) EXPECT_EQ(runtime::row_text(r), std::string(80, ' ')) << r;
  }
  // Creating a file of count slots: per slot the ESC question, then the slot.
  static std::vector<std::string> creation(std::int32_t count, const std::string& start) {
    std::vector<std::string> log{start + " " + std::to_string(count)};
    for (int s = 1; s <= count; ++s) {
      log.push_back("esc?");
      log.push_back("record " + std::to_string(s));
    }
    log.push_back("ended");
    return log;
  }

  ForbiddenConsole console;
  runtime::ScopedContext scope{console};
  runtime::testing::TempDir dir;
  RecordingProgress progress;
};

TEST_F(FileProgressTest, CreationAndGrowthTellEveryRecordAndDrawNothing) {
  XSAM x;
  init(x, 2);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(progress.log, creation(2, "creation P.DAT"));

  progress.log.clear();
  add(x, "B");
  add(x, "A");
  EXPECT_TRUE(progress.log.empty());
  add(x, "C");  // the full file grows to 4 slots
  // The old records go out as one piece ending at the old capacity, the new empty ones as
  // the next.
  const std::vector<std::string> growth{"growth P.DAT 4", "record 1", "record 2", "written",
                                        "record 3",       "record 4", "written",  "ended"};
  EXPECT_EQ(progress.log, growth);
  EXPECT_EQ(x.capacity(), 4);
  std::vector<std::string> keys;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS()) keys.push_back(vars::V_GET("p_key", 1));
  EXPECT_EQ(keys, (std::vector<std::string>{"A     ", "B     ", "C     "}));
  expect_screen_untouched();
}

TEST_F(FileProgressTest, ABlockFileTellsItsCreationAndDrawsNothing) {
  BRAM b;
  b.progress = &progress;
  BRAM_INIT(b, testing::field_list("p_key,p_text"), "B.DAT", "Probe", 3);
  ASSERT_EQ(b.error_code, 0);
  BRAM_OPEN(b, false);
  ASSERT_EQ(b.error_code, 0);
  EXPECT_EQ(progress.log, creation(3, "block creation B.DAT"));
  EXPECT_EQ(std::filesystem::file_size("B.DAT"), 3600u + 3u * 16u);
  expect_screen_untouched();
}

TEST_F(FileProgressTest, ARebuildTellsBothPartsWithTheirCountsAndReportsOnce) {
  {
    XSAM x;
    init(x, 4);
    x.OPEN_IO(false);
    add(x, "C");
    add(x, "A");
    add(x, "B");
  }  // no CLOSE: the status byte stays "N"
  progress.log.clear();
  XSAM x;
  x.set_progress(progress);
  x.INIT_OPEN("P.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  // Slots 1..3 are used: each part counts the used (sorted) records before the slot.
  std::vector<std::string> expected;
  for (int part = 1; part <= 2; ++part) {
    expected.push_back("part " + std::to_string(part) + " P.DAT 4");
    for (int s = 1; s <= 4; ++s) {
      expected.push_back("esc?");
      expected.push_back("checked " + std::to_string(s) + " " + std::to_string(std::min(s - 1, 3)));
    }
  }
  expected.insert(expected.end(), {"report 0", "ended"});
  EXPECT_EQ(progress.log, expected);
  std::vector<std::string> keys;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS()) keys.push_back(vars::V_GET("p_key", 1));
  EXPECT_EQ(keys, (std::vector<std::string>{"A     ", "B     ", "C     "}));
  expect_screen_untouched();
}

TEST_F(FileProgressTest, EscFromTheProgressStopsTheCreationAndLeavesNoFile) {
  progress.escape_at = 2;
  XSAM x;
  init(x, 3);
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kEscape);
  EXPECT_FALSE(x.is_open());
  EXPECT_FALSE(std::filesystem::exists("P.DAT"));
  const std::vector<std::string> stopped{"creation P.DAT 3", "esc?", "record 1", "esc?"};
  EXPECT_EQ(progress.log, stopped);
  expect_screen_untouched();
}

TEST_F(FileProgressTest, SilentProgressRunsEveryLongRunWithoutAScreen) {
  SilentProgress silent;
  {
    XSAM x;
    x.set_progress(silent);
    x.INIT("p_key", testing::field_list("p_key,p_text"), "P.DAT", "Probe", 1, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    add(x, "B");
    add(x, "A");  // grows
    ASSERT_EQ(x.capacity(), 2);
  }  // no CLOSE: rebuilt at the next open
  XSAM x;
  x.set_progress(silent);
  x.INIT_OPEN("P.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  x.FIRST(1);
  EXPECT_EQ(vars::V_GET("p_key", 1), "A     ");
  expect_screen_untouched();
}

// Without a callback of the program the reports draw nothing and read no key; what they
// would have shown stays in the error state for the caller.
TEST_F(FileProgressTest, WithoutAnInstalledCallbackTheErrorReachesTheCallerAsItsValue) {
  XSAM x;
  x.INIT("p_key", testing::field_list("p_key,p_text"), "P.DAT", "Probe", 2, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  x.READSATZ(0);
  XSAM_REPORT(x);
  EXPECT_EQ(x.error_code(), e::kBadSlot);
  EXPECT_EQ(x.error_argument(), "0");
  EXPECT_EQ(x.error_source(), "READSATZ");

  BRAM b;
  BRAM_INIT(b, testing::field_list("p_key,p_text"), "B.DAT", "Probe", 2);
  BRAM_OPEN(b, false);
  ASSERT_EQ(b.error_code, 0);
  BRAM_GET(b, 3);
  BRAM_REPORT(b);
  EXPECT_EQ(b.error_code, e::kBadSlot);
  EXPECT_EQ(b.error_argument, "3");
  expect_screen_untouched();
}

// The installed default serves every object without a callback of its own, the reports
// included; an object's own callback comes first.
TEST_F(FileProgressTest, TheInstalledDefaultTakesTheReportsOfEveryFileWithoutItsOwn) {
  set_default_progress(&progress);
  XSAM x;
  x.INIT("p_key", testing::field_list("p_key,p_text"), "P.DAT", "Probe", 1, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  XSAM_REPORT(x);  // nothing to report
  x.READSATZ(0);
  XSAM_REPORT(x);
  BRAM b;
  BRAM_INIT(b, testing::field_list("p_key"), "B.DAT", "Probe", 0);
  BRAM_REPORT(b);
  EXPECT_EQ(progress.log, (std::vector<std::string>{"creation P.DAT 1", "esc?", "record 1", "ended",
                                                    "report -300", "block report -319"}));
  RecordingProgress own;
  XSAM y;
  y.set_progress(own);
  y.READSATZ(1);
  XSAM_REPORT(y);
  EXPECT_EQ(own.log, std::vector<std::string>{"report -303"});
  EXPECT_EQ(progress.log.size(), 6u);
  set_default_progress(nullptr);
  XSAM_REPORT(x);
  EXPECT_EQ(progress.log.size(), 6u);
  expect_screen_untouched();
}

}  // namespace
}  // namespace recfiles
