#include "platform/shared_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_limit_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "sharedfiles.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::current_path(dir_);
    std::ofstream("DATA.DAT", std::ios::binary) << "0123456789";
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  static std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path old_dir_, dir_;
};

constexpr std::array<ShareMode, 3> kModes = {ShareMode::kExclusive, ShareMode::kShared,
                                             ShareMode::kRead};

const char* mode_name(ShareMode m) {
  return m == ShareMode::kExclusive ? "exclusive" : m == ShareMode::kShared ? "shared" : "read";
}

// Whether an open in mode `asked` is admitted while another holds the file in `held`.
bool admitted(ShareMode held, ShareMode asked) {
  if (held == ShareMode::kExclusive) return false;
  if (held == ShareMode::kShared) return asked == ShareMode::kRead;
  return asked != ShareMode::kExclusive;
}

// Opens in a child process and returns its DOS result as the exit code.
int open_in_child(ShareMode mode) {
  const pid_t pid = fork();
  if (pid == 0) {
    int fd = -1;
    const int r = shared_open("DATA.DAT", mode, fd);
    _exit(r);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedFilesTest, SharingMatrixHoldsBetweenProcesses) {
  for (ShareMode held : kModes) {
    int fd = -1;
    ASSERT_EQ(shared_open("DATA.DAT", held, fd), 0);
    for (ShareMode asked : kModes) {
      EXPECT_EQ(open_in_child(asked), admitted(held, asked) ? 0 : kDosAccessDenied)
          << "held " << mode_name(held) << ", asked " << mode_name(asked);
    }
    shared_close(fd);
  }
}

TEST_F(SharedFilesTest, SharingMatrixHoldsBetweenTwoOpensOfOneProcess) {
  for (ShareMode held : kModes) {
    for (ShareMode asked : kModes) {
      int first = -1, second = -1;
      ASSERT_EQ(shared_open("DATA.DAT", held, first), 0);
      const int r = shared_open("DATA.DAT", asked, second);
      EXPECT_EQ(r, admitted(held, asked) ? 0 : kDosAccessDenied)
          << "held " << mode_name(held) << ", asked " << mode_name(asked);
      if (r == 0) shared_close(second);
      shared_close(first);
    }
  }
}

TEST_F(SharedFilesTest, ClosingReleasesTheFile) {
  int fd = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kExclusive, fd), 0);
  EXPECT_EQ(open_in_child(ShareMode::kRead), kDosAccessDenied);
  shared_close(fd);
  EXPECT_EQ(open_in_child(ShareMode::kExclusive), 0);
}

TEST_F(SharedFilesTest, ALockHeldByAKilledProcessIsGone) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    int fd = -1;
    if (shared_open("DATA.DAT", ShareMode::kExclusive, fd) != 0) _exit(1);
    char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(open_in_child(ShareMode::kRead), kDosAccessDenied);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(open_in_child(ShareMode::kExclusive), 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(SharedFilesTest, CreateRefusesAHeldFileAndLeavesItWhole) {
  int fd = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kRead, fd), 0);
  int created = -1;
  EXPECT_EQ(shared_create("DATA.DAT", created), kDosAccessDenied);
  EXPECT_EQ(slurp("DATA.DAT"), "0123456789");
  shared_close(fd);
  ASSERT_EQ(shared_create("data.dat", created), 0);  // the existing entry, ignoring case
  EXPECT_EQ(slurp("DATA.DAT"), "");
  EXPECT_FALSE(fs::exists("data.dat") && fs::exists("DATA.DAT") &&
               !fs::equivalent("data.dat", "DATA.DAT"));
  shared_close(created);
}

TEST_F(SharedFilesTest, DeleteRefusesAHeldFile) {
  int fd = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kShared, fd), 0);
  EXPECT_EQ(shared_delete("DATA.DAT"), kDosAccessDenied);
  EXPECT_TRUE(fs::exists("DATA.DAT"));
  shared_close(fd);
  EXPECT_EQ(shared_delete("data.DAT"), 0);
  EXPECT_FALSE(fs::exists("DATA.DAT"));
  EXPECT_EQ(shared_delete("DATA.DAT"), kDosFileNotFound);
}

TEST_F(SharedFilesTest, OwnCreationRefusesALinkAndTheTargetStays) {
  fs::create_symlink("DATA.DAT", ".NEW.DAT.neu");
  int fd = -1;
  EXPECT_EQ(shared_create_own(".NEW.DAT.neu", fd), kDosAccessDenied);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(slurp("DATA.DAT"), "0123456789");
  // A plain file of the name (a leftover) is taken and emptied.
  fs::remove(".NEW.DAT.neu");
  std::ofstream(".NEW.DAT.neu", std::ios::binary) << "left over";
  ASSERT_EQ(shared_create_own(".NEW.DAT.neu", fd), 0);
  EXPECT_EQ(slurp(".NEW.DAT.neu"), "");
  (void)shared_close(fd);
}

TEST_F(SharedFilesTest, FilesOfTheProgramNeverGoThroughALink) {
  fs::create_symlink("DATA.DAT", "LINK.DAT");
  int fd = -1;
  EXPECT_EQ(shared_open_own("LINK.DAT", ShareMode::kShared, fd), kDosAccessDenied);
  EXPECT_EQ(shared_create_new("LINK.DAT", fd), kDosFileExists);
  EXPECT_EQ(fd, -1);
  std::ofstream("NEW.TMP", std::ios::binary) << "new bytes";
  EXPECT_EQ(shared_replace("NEW.TMP", "LINK.DAT"), kDosAccessDenied);
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(slurp("NEW.TMP"), "new bytes");
  // Deleting the name removes the link; its target stays.
  EXPECT_EQ(shared_delete("LINK.DAT"), 0);
  EXPECT_FALSE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(slurp("DATA.DAT"), "0123456789");

  // A new file must not exist; once made it is held exclusively.
  EXPECT_EQ(shared_create_new("DATA.DAT", fd), kDosFileExists);
  ASSERT_EQ(shared_create_new("FRESH.TMP", fd), 0);
  int probe = -1;
  EXPECT_EQ(shared_open("FRESH.TMP", ShareMode::kRead, probe), kDosAccessDenied);
  shared_close(fd);
  ASSERT_EQ(shared_open_own("DATA.DAT", ShareMode::kRead, fd), 0);
  shared_close(fd);
  EXPECT_EQ(slurp("DATA.DAT"), "0123456789");
}

TEST_F(SharedFilesTest, PublishGivesTheNameOnlyWhileNoFileHasIt) {
  std::ofstream("TEMP.NEU", std::ios::binary) << "complete";
  ASSERT_EQ(shared_publish("TEMP.NEU", "NEW.DAT"), 0);
  EXPECT_EQ(slurp("NEW.DAT"), "complete");
  EXPECT_FALSE(fs::exists("TEMP.NEU"));

  // A file of that name, in any case, is never replaced; the new one stays where it is.
  std::ofstream("TEMP.NEU", std::ios::binary) << "second";
  EXPECT_EQ(shared_publish("TEMP.NEU", "new.dat"), kDosFileExists);
  EXPECT_EQ(slurp("NEW.DAT"), "complete");
  EXPECT_EQ(slurp("TEMP.NEU"), "second");
  fs::create_symlink("NEW.DAT", "LINK.DAT");
  EXPECT_EQ(shared_publish("TEMP.NEU", "LINK.DAT"), kDosFileExists);
  EXPECT_EQ(slurp("NEW.DAT"), "complete");
}

TEST_F(SharedFilesTest, OpenErrorsAreDosNumbers) {
  int fd = -1;
  EXPECT_EQ(shared_open("MISSING.DAT", ShareMode::kRead, fd), kDosFileNotFound);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(shared_open("NODIR/MISSING.DAT", ShareMode::kRead, fd), kDosPathNotFound);
  fs::create_directory("SUB");
  EXPECT_EQ(shared_open("SUB", ShareMode::kRead, fd), kDosAccessDenied);
  EXPECT_EQ(shared_create("NODIR/NEW.DAT", fd), kDosPathNotFound);
  if (geteuid() != 0) {  // root may write anything
    chmod("DATA.DAT", 0444);
    EXPECT_EQ(shared_open("DATA.DAT", ShareMode::kExclusive, fd), kDosAccessDenied);
  }
}

TEST_F(SharedFilesTest, NoHandleLeftIsError4) {
  const pid_t pid = fork();
  if (pid == 0) {
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 8;
    setrlimit(RLIMIT_NOFILE, &limit);
    int fd = -1, r = 0;
    for (int i = 0; i < 16 && r == 0; ++i) r = shared_open("DATA.DAT", ShareMode::kRead, fd);
    _exit(r);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kDosNoHandles);
}

TEST_F(SharedFilesTest, TransfersReportWhatMoved) {
  int fd = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kExclusive, fd), 0);
  char buffer[20] = {};
  Transfer t = shared_read_at(fd, 4, buffer, 20);
  EXPECT_EQ(t.error, 0);
  EXPECT_EQ(t.done, 6u);  // end of file
  EXPECT_EQ(std::string(buffer, 6), "456789");
  t = shared_write_at(fd, 12, "ab", 2);
  EXPECT_EQ(t.done, 2u);
  ASSERT_EQ(shared_seek(fd, 2), 0);
  t = shared_read(fd, buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "234");
  t = shared_read(fd, buffer, 2);  // the positioned transfers left the position alone
  EXPECT_EQ(std::string(buffer, 2), "56");
  EXPECT_EQ(shared_commit(fd), 0);
  shared_close(fd);
  EXPECT_EQ(slurp("DATA.DAT"), std::string("0123456789\0\0ab", 14));
}

TEST_F(SharedFilesTest, AMappedViewShowsEveryWriteAtOnce) {
  int fd = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kShared, fd), 0);
  std::int64_t size = 0;
  const char* view = shared_map(fd, size);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(view, 10), "0123456789");
  ASSERT_EQ(shared_write_at(fd, 3, "ab", 2).done, 2u);
  EXPECT_EQ(std::string(view, 10), "012ab56789");
  shared_close(fd);
  EXPECT_EQ(std::string(view, 10), "012ab56789");  // the view outlives the descriptor
  shared_unmap(view, size);

  std::ofstream("EMPTY.DAT", std::ios::binary);
  ASSERT_EQ(shared_open("EMPTY.DAT", ShareMode::kShared, fd), 0);
  EXPECT_EQ(shared_map(fd, size), nullptr);
  EXPECT_EQ(size, 0);
  shared_close(fd);
}

TEST_F(SharedFilesTest, ARelockTakesTheModeOnlyWhenNoOtherOpenRefusesIt) {
  int writer = -1, reader = -1, probe = -1;
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kShared, writer), 0);
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kRead, reader), 0);
  EXPECT_FALSE(shared_relock(writer, ShareMode::kExclusive));
  EXPECT_EQ(shared_open("DATA.DAT", ShareMode::kShared, probe), kDosAccessDenied);  // still shared
  shared_close(reader);
  ASSERT_TRUE(shared_relock(writer, ShareMode::kExclusive));
  EXPECT_EQ(shared_open("DATA.DAT", ShareMode::kRead, probe), kDosAccessDenied);
  ASSERT_TRUE(shared_relock(writer, ShareMode::kShared));
  ASSERT_EQ(shared_open("DATA.DAT", ShareMode::kRead, probe), 0);
  shared_close(probe);
  EXPECT_EQ(shared_open("DATA.DAT", ShareMode::kShared, probe), kDosAccessDenied);
  shared_close(writer);
}

TEST_F(SharedFilesTest, AReplaceTakesTheNameOfTheEntryItFinds) {
  std::ofstream("NEW.TMP", std::ios::binary) << "new bytes";
  EXPECT_EQ(shared_replace("NEW.TMP", "data.dat"), 0);
  EXPECT_EQ(slurp("DATA.DAT"), "new bytes");
  EXPECT_FALSE(fs::exists("NEW.TMP"));
  EXPECT_FALSE(fs::exists(dir_ / "data.dat"));
  EXPECT_EQ(shared_replace("GONE.TMP", "DATA.DAT"), kDosFileNotFound);
  EXPECT_EQ(slurp("DATA.DAT"), "new bytes");
}

TEST_F(SharedFilesTest, RoomIsSetAsideWithinTheSizeLimitAndGivenBack) {
  int fd = -1;
  ASSERT_EQ(shared_create("ROOM.TXT", fd), 0);
  ASSERT_EQ(shared_write(fd, "abc", 3).done, 3u);
  constexpr std::size_t kRoom = std::size_t{1} << 20;
  auto allocated = [&] {
    struct stat st {};
    EXPECT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 3) << "the size stays";
    return static_cast<std::size_t>(st.st_blocks) * 512;
  };
  {
    // The write would fail beyond the limit, whatever room the disk has.
    testing::FileSizeLimit limit(3 + kRoom - 1);
    EXPECT_FALSE(shared_reserve_room(fd, kRoom));
  }
  EXPECT_LT(allocated(), kRoom);
  if (!shared_reserve_room(fd, kRoom)) {
    shared_close(fd);
    GTEST_SKIP() << "the file system here sets no room aside";
  }
  EXPECT_GE(allocated(), kRoom);
  shared_release_room(fd);
  EXPECT_LT(allocated(), kRoom);
  shared_close(fd);
  EXPECT_EQ(slurp("ROOM.TXT"), "abc");
}

TEST_F(SharedFilesTest, AFullDiskEndsAWriteShort) {
  // A file size limit fails writes beyond it as a full disk does.
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    int fd = -1;
    if (shared_open("DATA.DAT", ShareMode::kExclusive, fd) != 0) _exit(1);
    char block[200] = {};
    const Transfer t = shared_write_at(fd, 0, block, sizeof block);
    _exit(t.error == 0 && t.done == 100 ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
