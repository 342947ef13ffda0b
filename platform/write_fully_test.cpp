#include "platform/write_fully.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

TEST(WriteFully, AllBytesReachAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = std::string(3000, 'x') + "\r\nEnde";
  EXPECT_EQ(write_fully(ends[1], bytes), 0);
  close(ends[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  EXPECT_EQ(got, bytes);
}

TEST(WriteFully, FailuresNameTheirCause) {
  const int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_EQ(write_fully(full, "abc"), ENOSPC);
    close(full);
  }
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[1]);
  EXPECT_EQ(write_fully(ends[1], "abc"), EBADF);
  close(ends[0]);
  // Nothing to write succeeds even on a closed descriptor.
  EXPECT_EQ(write_fully(ends[1], ""), 0);
}

}  // namespace
}  // namespace platform
