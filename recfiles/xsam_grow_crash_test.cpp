// Kills during growth, with real processes: a child adds a record to a full file, which
// makes it grow, and goes on adding; the parent kills it with SIGKILL at a random moment
// (the last child ends on its own) and opens the file again. Every time the file opens with every record it held before,
// under the old capacity or the doubled one, and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/seed_testing.h"
#include "recfiles/file_check_testing.h"
#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

constexpr const char* kFile = "GROW.DAT";
constexpr const char* kTemporary = "GROW.DAT.$$$";
constexpr std::int32_t kCapacity = 1000;
constexpr int kKills = 120;

void declare() { vars::V_DEFLIST("g_id|S8],g_val|S60]"); }

void add(XSAM& x, const std::string& id) {
  vars::V_SET("g_id", 1, id);
  vars::V_SET("g_val", 1, "value of " + id);
  x.ADDREC();
}

void put_file(const std::string& bytes) {
  std::ofstream(kFile, std::ios::binary | std::ios::trunc) << bytes;
}

// The child: grows the file with its first add, then goes on adding until it is killed.
[[noreturn]] void run_child(int iteration, int ready_fd) {
  int code = 0;
  try {
    testing::OtherProgram program;
    XSAM x;
    x.INIT_OPEN(kFile, false, true);
    if (x.error_code() != 0) _exit(3);
    char ready = 'r';
    if (write(ready_fd, &ready, 1) != 1) _exit(4);
    for (int i = 0; i < 400; ++i) {
      add(x, "N" + std::to_string(iteration * 1000 + i));
      if (x.error_code() != 0) _exit(5);
    }
    x.CLOSE();
  } catch (...) {
    code = 6;
  }
  _exit(code);
}

class GrowCrashTest : public testing::RecfilesTest {};

TEST_F(GrowCrashTest, AKillAtAnyMomentOfTheGrowthLeavesAWholeFile) {
  declare();
  {
    XSAM x;
    x.INIT("g_id", testing::field_list("g_id,g_val"), kFile, "Wachsen", kCapacity, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    std::vector<int> ids(kCapacity);
    for (int i = 0; i < kCapacity; ++i) ids[static_cast<std::size_t>(i)] = i;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    for (int i : ids) {
      add(x, "A" + std::to_string(100000 + i));
      ASSERT_EQ(x.error_code(), 0);
    }
    x.CLOSE();
    ASSERT_EQ(x.error_code(), 0);
  }
  const std::string full = testing::file_bytes(kFile);
  const testing::CheckedFile before = testing::check_file(full);
  ASSERT_TRUE(before.consistent);

  // How long one growth takes here, so that the kills spread over it.
  auto started = std::chrono::steady_clock::now();
  {
    XSAM x;
    x.INIT_OPEN(kFile, false, true);
    add(x, "T");
    ASSERT_EQ(x.error_code(), 0);
    ASSERT_EQ(x.capacity(), 2 * kCapacity);
  }
  const auto growth = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);

  std::mt19937_64 rng(platform::testing::test_seed("CRASH_SEED", 20261224));
  int mid_growth = 0, grown = 0;
  for (int iteration = 1; iteration <= kKills; ++iteration) {
    put_file(full);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      run_child(iteration, ready[1]);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child could not open the file";
    close(ready[0]);
    // The growth's time varies with the machine's load: the first kill comes as soon as the
    // temporary file is there, and in the last iteration the child ends on its own, so both
    // outcomes occur whatever the load.
    int status = 0;
    bool reaped = false;
    if (iteration == 1) {
      while (!std::filesystem::exists(kTemporary) && !reaped) reaped = waitpid(pid, &status, WNOHANG) == pid;
    } else if (iteration < kKills) {
      const auto delay = std::uniform_int_distribution<long>(0, growth.count() * 5 / 4)(rng);
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
    }
    if (iteration < kKills && !reaped) kill(pid, SIGKILL);
    if (!reaped) waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "iteration " << iteration;
    }
    if (std::filesystem::exists(kTemporary)) ++mid_growth;

    {
      testing::OtherProgram verifier;
      XSAM x;
      x.INIT_OPEN(kFile, false, true);
      ASSERT_EQ(x.error_code(), 0) << "iteration " << iteration << ": " << x.error_source();
      ASSERT_TRUE(x.capacity() == kCapacity || x.capacity() == 2 * kCapacity) << x.capacity();
      if (x.capacity() == 2 * kCapacity) ++grown;
      x.CLOSE();
      ASSERT_EQ(x.error_code(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(kTemporary)) << "iteration " << iteration;
    const testing::CheckedFile after = testing::check_file(testing::file_bytes(kFile));
    ASSERT_TRUE(after.consistent) << "iteration " << iteration << ": " << testing::problems_text(after);
    for (const auto& [id, record] : before.records) {
      const auto it = after.records.find(id);
      ASSERT_NE(it, after.records.end()) << "iteration " << iteration << ": lost " << id;
      ASSERT_EQ(it->second, record) << "iteration " << iteration << ": changed " << id;
    }
  }
  RecordProperty("kills_before_the_rename", mid_growth);
  RecordProperty("kills_after_it", grown);
  EXPECT_GT(mid_growth, 0);
  EXPECT_GT(grown, 0);
}

}  // namespace
}  // namespace recfiles
