#include "recfiles/net_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using testing::file_bytes;

class NetIoTest : public runtime::testing::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    runtime::testing::TempDir::write("DATA.DAT", std::string(20, 'a'));
    r = NET_OPEN_EXCL(handle, "DATA.DAT");
    ASSERT_EQ(r, 0);
  }
  void TearDown() override {
    if (handle != 0) close_unchecked(handle);
  }

  runtime::testing::TempDir dir;
  int handle = 0;
  std::int16_t r = 0;
};

TEST_F(NetIoTest, NumbersAndTextsAreLittleEndianWithoutLengthBytes) {
  r = NET_WRITE_WORD(handle, -2);
  EXPECT_EQ(r, 0);
  r = NET_WRITE_LONG(handle, 0x01020304);
  r = NET_WRITE_TEXT(handle, "XSAM");
  EXPECT_EQ(r, 0);
  r = NET_SEEK(handle, 0);
  std::int16_t w = 0;
  std::int32_t l = 0;
  std::string text;
  r = NET_READ_WORD(handle, w);
  r = NET_READ_LONG(handle, l);
  r = NET_READ_TEXT(handle, 4, text);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(w, -2);
  EXPECT_EQ(l, 0x01020304);
  EXPECT_EQ(text, "XSAM");
  r = NET_CLOSE(handle);
  handle = 0;
  EXPECT_EQ(file_bytes("DATA.DAT").substr(0, 10), std::string("\xFE\xFF\x04\x03\x02\x01XSAM", 10));
}

TEST_F(NetIoTest, AReadPastTheEndIsShort) {
  r = NET_SEEK(handle, 0);
  char buffer[35];
  r = NET_READ(handle, buffer, 35);  // 20 bytes remain
  EXPECT_EQ(r, -1);
  std::int32_t l = 0;
  r = NET_SEEK(handle, 18);
  r = NET_READ_LONG(handle, l);
  EXPECT_EQ(r, -1);
}

TEST_F(NetIoTest, TransfersOf32768BytesOrMoreAreReportedShort) {
  std::vector<char> block(40000, 'z');
  r = NET_WRITE(handle, block.data(), 40000);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(file_bytes("DATA.DAT").size(), 40000u);  // all of it was written
  r = net_write_at(handle, 0, block.data(), kMaxTransfer);
  EXPECT_EQ(r, 0);
  r = NET_SEEK(handle, 0);
  r = NET_READ(handle, block.data(), 32768);
  EXPECT_EQ(r, -1);
  r = net_read_at(handle, 0, block.data(), kMaxTransfer);
  EXPECT_EQ(r, 0);
}

TEST_F(NetIoTest, FillWritesPiecesAndStopsAtTheFirstFailure) {
  const std::int64_t before = net_io_write_count();
  r = NET_SEEK(handle, 0);
  r = NET_FILL(handle, 0, 'x');
  EXPECT_EQ(r, 0);
  EXPECT_EQ(file_bytes("DATA.DAT"), std::string(20, 'a'));
  r = NET_FILL(handle, 251, 'x');
  EXPECT_EQ(r, 0);
  EXPECT_EQ(net_io_write_count() - before, 3);  // the empty piece, then 250 and 1
  EXPECT_EQ(file_bytes("DATA.DAT"), std::string(251, 'x'));

  net_io_fail_writes_after(1);
  r = NET_SEEK(handle, 0);
  r = NET_FILL(handle, 1000, 'y');
  EXPECT_EQ(r, -1);
  EXPECT_EQ(file_bytes("DATA.DAT"), std::string(375, 'y'));  // 250, then half a piece
  net_io_clear_faults();
}

TEST_F(NetIoTest, ASimulatedFullDiskFailsEveryLaterWriteUntilCleared) {
  net_io_fail_writes_after(0);
  r = NET_WRITE_TEXT(handle, "0123456789");
  EXPECT_EQ(r, -1);
  r = NET_WRITE_TEXT(handle, "x");
  EXPECT_EQ(r, -1);
  net_io_clear_faults();
  r = NET_WRITE_TEXT(handle, "x");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(file_bytes("DATA.DAT").substr(0, 6), "01234x");
}

TEST_F(NetIoTest, LongTextsMoveTheirUsedLength) {
  runtime::LongText b;
  runtime::LONG_TEXT_ALLOC(b, 100);
  runtime::LONG_TEXT_SET(b, "abc", "def");
  r = NET_SEEK(handle, 0);
  r = NET_WRITE_LONG_TEXT(handle, b);
  EXPECT_EQ(r, 0);
  r = NET_SEEK(handle, 0);
  r = NET_READ_LONG_TEXT(handle, 101, b);
  EXPECT_EQ(r, 1);  // larger than the buffer: nothing read
  EXPECT_EQ(runtime::LONG_TEXT_GET(b, 1, 6), "abcdef");
  r = NET_READ_LONG_TEXT(handle, 8, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(runtime::LONG_TEXT_GET(b, 1, 100), "abcdefaa");
}

TEST_F(NetIoTest, CommitKeepsTheHandleAndItsPosition) {
  r = NET_SEEK(handle, 5);
  r = NET_COMMIT(handle);
  EXPECT_EQ(r, 0);
  r = NET_WRITE_TEXT(handle, "!");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(file_bytes("DATA.DAT")[5], '!');
}

TEST_F(NetIoTest, OpenResultsFollowTheSharingRules) {
  int other = 0;
  r = NET_OPEN_READ(other, "DATA.DAT");
  EXPECT_EQ(r, 5);
  EXPECT_EQ(other, 0);
  r = NET_CLOSE(handle);
  handle = 0;
  r = NET_OPEN_SHARED(handle, "DATA.DAT");
  EXPECT_EQ(r, 0);
  r = NET_OPEN_READ(other, "data.dat");
  EXPECT_EQ(r, 0);
  r = NET_CLOSE(other);
  r = NET_OPEN_EXCL(other, "DATA.DAT");
  EXPECT_EQ(r, 5);
  r = NET_OPEN_READ(other, "MISSING.DAT");
  EXPECT_EQ(r, 2);
  r = NET_CREATE(other, "NOPE/NEW.DAT");
  EXPECT_EQ(r, 3);
  EXPECT_EQ(other, 0);
  r = NET_DELETE("DATA.DAT");
  EXPECT_EQ(r, 5);
}

TEST_F(NetIoTest, AWriteToARealFullDiskIsShort) {
  r = NET_CLOSE(handle);
  handle = 0;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {30, 30};
    setrlimit(RLIMIT_FSIZE, &limit);
    int h = 0;
    std::int16_t res = 0;
    res = NET_OPEN_EXCL(h, "DATA.DAT");
    res = NET_SEEK(h, 25);
    res = NET_WRITE_TEXT(h, "0123456789");
    _exit(res == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace recfiles
