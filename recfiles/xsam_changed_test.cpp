// A file changed under an open record file by a program outside the sharing rules (a copy
// or restore over it, another file renamed to its name): the object notices it, writes
// nothing more and keeps the error for its report; no read crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "recfiles/recfiles_testing.h"
#include "runtime/keys.h"

namespace recfiles {
namespace {

namespace e = xsam_error;
namespace fs = std::filesystem;
using testing::file_bytes;

// A restore keeps the time of the copy it restores (cp -a, tar, rsync -a).
void yesterdays_time(const std::string& name) {
  fs::last_write_time(name, fs::last_write_time(name) - std::chrono::hours(24));
}

// What cp does: the same file, emptied and written anew.
void copy_over(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  yesterdays_time(name);
}

// What mv, tar or rsync do: another file takes the name.
void rename_over(const std::string& name, const std::string& bytes) {
  runtime::testing::TempDir::write(name + ".restored", bytes);
  yesterdays_time(name + ".restored");
  fs::rename(name + ".restored", name);
}

class ChangedFileTest : public testing::RecfilesTest {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("k_nr|S6],k_text|S30]");
  }
  void add(XSAM& x, const std::string& nr) {
    vars::V_SET("k_nr", 1, nr);
    vars::V_SET("k_text", 1, "Kunde " + nr);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << nr;
  }
  // The file of yesterday (three records, closed), and today's object open on it with two
  // records more: the same size, other bytes.
  void open_with_a_day_between(XSAM& x) {
    x.INIT("k_nr", testing::field_list("k_nr,k_text"), "K.DAT", "Kunden", 20, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    for (const char* nr : {"000010", "000020", "000030"}) add(x, nr);
    x.CLOSE();
    yesterday = file_bytes("K.DAT");
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    for (const char* nr : {"000040", "000050"}) add(x, nr);
    x.FIRST(1);
    ASSERT_EQ(x.error_code(), 0);
  }
  // The user comes back after a while: a key was waited for.
  void key_wait() {
    console.type({" "});
    runtime::WAIT_KEY();
  }
  void expect_changed(XSAM& x, const char* source) {
    EXPECT_EQ(x.error_code(), e::kChanged) << source;
    EXPECT_EQ(x.error_source(), source);
  }

  std::string yesterday;
};

TEST_F(ChangedFileTest, ARestoreOverTheOpenFileGetsNothingWrittenAndIsReported) {
  const struct {
    const char* label;
    std::function<void(const std::string&, const std::string&)> restore;
  } cases[] = {{"copied over", copy_over}, {"renamed over", rename_over}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove("K.DAT");
    XSAM x;
    open_with_a_day_between(x);
    c.restore("K.DAT", yesterday);
    key_wait();

    // Every change is refused before a byte is written: a new record, a changed one, a
    // deleted one, the tables.
    vars::V_SET("k_nr", 1, "000060");
    x.ADDREC();
    expect_changed(x, "ADDREC");
    x.REWRITE();
    expect_changed(x, "REWRITE");
    x.DELREC();
    expect_changed(x, "DELREC");
    x.MARK();
    expect_changed(x, "MARK");
    // Reading goes on no more either: the tables in memory are not that file's.
    x.READSATZ(1);
    expect_changed(x, "READSATZ");

    // Closing writes nothing either: the restored file stays as it was restored.
    x.CLOSE();
    EXPECT_EQ(x.error_code(), 0);
    EXPECT_EQ(file_bytes("K.DAT"), yesterday);
  }
}

TEST_F(ChangedFileTest, ARestoreJustBeforeTheEndIsNoticedByTheClose) {
  XSAM x;
  open_with_a_day_between(x);
  copy_over("K.DAT", yesterday);
  x.CLOSE();
  expect_changed(x, "FLUSH");
  EXPECT_EQ(file_bytes("K.DAT"), yesterday);
}

TEST_F(ChangedFileTest, AFileCutShortUnderTheViewEndsReadsAsAnErrorNotACrash) {
  XSAM x;
  open_with_a_day_between(x);
  x.READSATZ(20);  // the records are read through the view of the whole file from here
  ASSERT_EQ(x.error_code(), 0);
  // An older, smaller copy: only the header and the first records' tables are left.
  copy_over("K.DAT", yesterday.substr(0, 4000));

  // Without a key wait between, a read beyond the file's end is refused all the same.
  x.READSATZ(20);
  expect_changed(x, "READSATZ");
  x.LAST(1);
  EXPECT_EQ(x.error_code(), e::kChanged);
  x.CLOSE();
  EXPECT_EQ(file_bytes("K.DAT"), yesterday.substr(0, 4000));
}

TEST_F(ChangedFileTest, ABlockFileRestoredUnderItIsNeitherReadNorWritten) {
  vars::V_DEFLIST("b_titel|S20],b_text|S40]");
  BRAM b;
  BRAM_INIT(b, testing::field_list("b_titel,b_text"), "B.DAT", "Texte", 4);
  BRAM_OPEN(b, false);
  ASSERT_EQ(b.error_code, 0);
  const std::string before = file_bytes("B.DAT");
  vars::V_SET("b_titel", 1, "Mahnung 1");
  BRAM_GET(b, 1);
  BRAM_REWRITE(b);
  ASSERT_EQ(b.error_code, 0);
  key_wait();
  BRAM_GET(b, 2);
  ASSERT_EQ(b.error_code, 0) << "its own write is no change";

  copy_over("B.DAT", before);
  BRAM_REWRITE(b);
  EXPECT_EQ(b.error_code, e::kChanged) << "before a write, without a key wait";
  key_wait();
  BRAM_GET(b, 1);
  EXPECT_EQ(b.error_code, e::kChanged);
  BRAM_CLOSE(b);
  EXPECT_EQ(file_bytes("B.DAT"), before);
}

TEST_F(ChangedFileTest, TheProgramsOwnWritesAndReadsAreNoChange) {
  XSAM x;
  open_with_a_day_between(x);
  key_wait();
  add(x, "000060");
  x.REWRITE();
  EXPECT_EQ(x.error_code(), 0);
  key_wait();
  x.FIRST(1);
  EXPECT_EQ(x.error_code(), 0);
  x.DELREC();
  EXPECT_EQ(x.error_code(), 0);
  x.CLOSE();
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(file_bytes("K.DAT")[kStatusOffset], kStatusConsistent);
}

}  // namespace
}  // namespace recfiles
