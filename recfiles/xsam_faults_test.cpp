// A disk that fills up at every single write of a change: the change reports -304 and the
// file opens afterwards with tables that agree with its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "recfiles/creation_files.h"
#include "recfiles/file_check_testing.h"
#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using testing::file_bytes;
namespace e = xsam_error;

constexpr const char* kFile = "F.DAT";

struct Change {
  const char* name;
  std::function<void(XSAM&)> prepare;  // before the failing part
  std::function<void(XSAM&)> run;
  const char* target;                  // the first key whose record the change touches
  std::vector<std::string> sources;    // where the failure may be reported
};

class FaultTest : public testing::RecfilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("f_id|S8],f_grp|S3],f_val|S20]");
    XSAM x;
    init(x);
    x.OPEN_IO(false);
    for (const char* id : {"E", "B", "D", "A", "C"}) {
      set(id, "g", std::string("value of ") + id);
      x.ADDREC();
      ASSERT_EQ(x.error_code(), 0);
    }
    x.CLOSE();
    ASSERT_EQ(x.error_code(), 0);
    original = file_bytes(kFile);
  }
  void init(XSAM& x) {
    x.INIT("f_id,f_grp", testing::field_list("f_id,f_grp,f_val"), kFile, "Fehler", 20, GetParam());
  }
  static void set(const std::string& id, const std::string& grp, const std::string& val) {
    vars::V_SET("f_id", 1, id);
    vars::V_SET("f_grp", 1, grp);
    vars::V_SET("f_val", 1, val);
  }
  static void find(XSAM& x, const char* id) {
    x.SUCHE(1, std::string(id) + std::string(8 - std::string(id).size(), ' '));
    ASSERT_EQ(x.error_code(), 0);
  }

  // Opens the file as a program starting afresh would and checks it: consistent, every
  // record but the target as it was.
  void expect_whole(const std::string& what, const char* target) {
    {
      testing::OtherProgram next;
      XSAM x;
      x.INIT_OPEN(kFile, false, true);
      ASSERT_EQ(x.error_code(), 0) << what << ": " << x.error_source();
      x.CLOSE();
    }
    const testing::CheckedFile now = testing::check_file(file_bytes(kFile));
    ASSERT_TRUE(now.consistent) << what << ": " << testing::problems_text(now);
    const testing::CheckedFile before = testing::check_file(original);
    for (const auto& [id, rec] : before.records) {
      if (id.substr(0, 1) == target) continue;
      const auto it = now.records.find(id);
      ASSERT_NE(it, now.records.end()) << what << ": lost " << id;
      EXPECT_EQ(it->second, rec) << what << ": changed " << id;
    }
  }

  const std::vector<Change> changes() {
    return {
        {"ADDREC", [](XSAM&) { set("F", "h", "new"); }, [](XSAM& x) { x.ADDREC(); }, "F",
         {"MARK", "WRITESATZ", "WRITEINDEX"}},
        {"REWRITE of other fields", [](XSAM& x) { find(x, "B"); vars::V_SET("f_val", 1, "changed"); },
         [](XSAM& x) { x.REWRITE(); }, "B", {"WRITESATZ"}},
        {"REWRITE of a key", [](XSAM& x) { find(x, "B"); vars::V_SET("f_id", 1, "Z"); },
         [](XSAM& x) { x.REWRITE(); }, "B", {"MARK", "WRITESATZ", "WRITEINDEX"}},
        {"DELREC", [](XSAM& x) { find(x, "C"); }, [](XSAM& x) { x.DELREC(); }, "C",
         {"MARK", "WRITESATZ", "WRITEINDEX"}},
        {"FLUSH", [](XSAM& x) { find(x, "D"); x.DELREC(); }, [](XSAM& x) { x.FLUSH(); }, "D",
         {"FLUSH"}},
    };
  }

  std::string original;
};

TEST_P(FaultTest, AFailingWriteAnywhereInAChangeLeavesAnOpenableFile) {
  for (const Change& c : changes()) {
    // How many writes the change makes when the disk has room.
    runtime::testing::TempDir::write(kFile, original);
    std::int64_t writes = 0;
    {
      XSAM x;
      x.INIT_OPEN(kFile, false, GetParam());
      c.prepare(x);
      const std::int64_t before = net_io_write_count();
      c.run(x);
      ASSERT_EQ(x.error_code(), 0) << c.name;
      writes = net_io_write_count() - before;
    }
    ASSERT_GT(writes, 0) << c.name;
    for (bool full_until_closed : {false, true}) {
      for (std::int64_t k = 0; k < writes; ++k) {
        const std::string what = std::string(c.name) + ", write " + std::to_string(k + 1) + " of " +
                                 std::to_string(writes) + (full_until_closed ? ", disk full at CLOSE" : "");
        runtime::testing::TempDir::write(kFile, original);
        {
          XSAM x;
          x.INIT_OPEN(kFile, false, GetParam());
          ASSERT_EQ(x.error_code(), 0);
          c.prepare(x);
          net_io_fail_writes_after(k);
          c.run(x);
          EXPECT_EQ(x.error_code(), e::kWrite) << what;
          EXPECT_NE(std::find(c.sources.begin(), c.sources.end(), x.error_source()), c.sources.end())
              << what << ": " << x.error_source();
          if (!full_until_closed) net_io_clear_faults();
          x.CLOSE();
          net_io_clear_faults();
        }
        expect_whole(what, c.target);
      }
    }
  }
}

TEST_P(FaultTest, TheStatusByteIsMarkedBeforeARecordOrKeyIsWritten) {
  for (const Change& c : changes()) {
    if (std::string(c.name) == "FLUSH" || std::string(c.name) == "REWRITE of other fields") continue;
    runtime::testing::TempDir::write(kFile, original);
    XSAM x;
    x.INIT_OPEN(kFile, false, GetParam());
    c.prepare(x);
    net_io_fail_writes_after(0);
    c.run(x);
    net_io_clear_faults();
    EXPECT_EQ(x.error_code(), e::kWrite) << c.name;
    EXPECT_EQ(x.error_source(), "MARK") << c.name;
    EXPECT_EQ(x.error_argument(), "F:3600") << c.name;
    EXPECT_EQ(file_bytes(kFile), original) << c.name << ": nothing but the status byte may come first";
  }
}

TEST_P(FaultTest, AFailingWriteDuringCreationLeavesNoFileBehind) {
  std::filesystem::remove(kFile);
  std::int64_t writes = 0;
  {
    XSAM x;
    init(x);
    const std::int64_t before = net_io_write_count();
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    writes = net_io_write_count() - before;
    x.CLOSE();
  }
  const std::string created = file_bytes(kFile);
  for (std::int64_t k = 0; k < writes; ++k) {
    std::filesystem::remove(kFile);
    XSAM x;
    init(x);
    net_io_fail_writes_after(k);
    x.OPEN_IO(false);
    net_io_clear_faults();
    EXPECT_EQ(x.error_code(), e::kWrite) << "write " << k + 1 << " of " << writes;
    EXPECT_FALSE(std::filesystem::exists(kFile)) << "write " << k + 1;
    EXPECT_FALSE(std::filesystem::exists(creation_name(kFile))) << "write " << k + 1;
    x.OPEN_IO(false);  // the next attempt creates the file
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
    EXPECT_EQ(file_bytes(kFile), created);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, FaultTest, ::testing::Values(true, false),
                         [](const auto& case_info) { return case_info.param ? "OnDisk" : "InMemory"; });

class BramFaultTest : public testing::RecfilesTest {};

TEST_F(BramFaultTest, FailingWritesAreReportedAndCreationCleansUp) {
  vars::V_DEFLIST("mt_titel|S40],mt_text|S64[16]");
  BRAM b;
  BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "M.DAT", "", 4);
  net_io_fail_writes_after(2);
  BRAM_OPEN(b, false);
  net_io_clear_faults();
  EXPECT_EQ(b.error_code, e::kWrite);
  EXPECT_FALSE(std::filesystem::exists("M.DAT"));
  EXPECT_FALSE(std::filesystem::exists(creation_name("M.DAT")));
  BRAM_OPEN(b, false);
  ASSERT_EQ(b.error_code, 0);
  BRAM_GET(b, 2);
  vars::V_SET("mt_titel", 1, "neu");
  net_io_fail_writes_after(0);
  BRAM_REWRITE(b);
  net_io_clear_faults();
  EXPECT_EQ(b.error_code, e::kWrite);
  EXPECT_EQ(b.error_argument, "S:2");
}

}  // namespace
}  // namespace recfiles
