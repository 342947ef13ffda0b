#include "platform/file_stamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "stamp.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Gives the file the same modification time as before, so that only the other parts of
  // the stamp can tell the versions apart.
  static void set_time(const std::string& name, const timespec& t) {
    const timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  }
  static timespec time_of(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(stat(name.c_str(), &st), 0);
    return st.st_mtim;
  }

 private:
  fs::path old_dir_, dir_;
};

TEST_F(FileStampTest, AMissingFileHasNoStampAndANameFindsItsFileInAnyCase) {
  EXPECT_FALSE(file_stamp("VOXRAN.DRK").has_value());
  write("voxran.drk", "abc");
  const auto stamp = file_stamp("VOXRAN.DRK");
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->size, 3u);
  EXPECT_EQ(file_stamp("voxran.drk"), stamp);
}

// Every way another program can leave a new version behind: a file of the same size put in
// place by a rename within the same clock tick, the same file rewritten to another length,
// and the same file rewritten in place with bytes of the same length.
TEST_F(FileStampTest, EachKindOfReplacementChangesTheStampAndNothingElseDoes) {
  write("T.DRK", "12345");
  const timespec t = time_of("T.DRK");
  const auto first = file_stamp("T.DRK");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(file_stamp("T.DRK"), first) << "reading the stamp again without a change";

  write("T.NEW", "abcde");
  set_time("T.NEW", t);
  ASSERT_EQ(std::rename("T.NEW", "T.DRK"), 0);
  const auto renamed = file_stamp("T.DRK");
  EXPECT_NE(renamed, first) << "renamed over, same size and time";

  write("T.DRK", "abcdefgh");
  set_time("T.DRK", t);
  const auto longer = file_stamp("T.DRK");
  EXPECT_NE(longer, renamed) << "same file, other length";

  write("T.DRK", "ABCDEFGH");
  timespec later = t;
  later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
  if (later.tv_nsec == 0) ++later.tv_sec;
  set_time("T.DRK", later);
  EXPECT_NE(file_stamp("T.DRK"), longer) << "same file and length, later time";
}

}  // namespace
}  // namespace platform
