#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/temp_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Outcome = ChildResult::Outcome;
using namespace std::chrono_literals;

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "child.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A shell script, so that the tests can see what the child got.
  ChildResult sh(const std::string& script, std::vector<std::string> args = {},
                 std::chrono::milliseconds limit = 10s) {
    std::vector<std::string> argv = {"sh", "-c", script, "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child_process(argv, dir.string(), limit);
  }

  fs::path dir;
};

TEST_F(ChildProcessTest, ArgumentsReachTheProgramAsTheyStandInItsDirectory) {
  // Words a shell would act on are plain data in an argument vector.
  const std::vector<std::string> args = {"$(touch pwned)", "a b; touch pwned", "-f", "`id`", "%d"};
  const ChildResult r = sh("printf '%s\\n' \"$@\" > args.txt; pwd -P > pwd.txt", args);
  ASSERT_TRUE(r.succeeded()) << static_cast<int>(r.outcome) << " " << r.code;
  EXPECT_EQ(slurp(dir / "args.txt"), "$(touch pwned)\na b; touch pwned\n-f\n`id`\n%d\n");
  EXPECT_EQ(slurp(dir / "pwd.txt"), fs::canonical(dir).string() + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ChildProcessTest, ExitStatusSignalAndMissingProgramAreTold) {
  ChildResult r = sh("exit 3");
  EXPECT_EQ(r.outcome, Outcome::kExited);
  EXPECT_EQ(r.code, 3);
  EXPECT_FALSE(r.succeeded());

  r = sh("kill -SEGV $$");
  EXPECT_EQ(r.outcome, Outcome::kSignalled);
  EXPECT_EQ(r.code, SIGSEGV);

  r = run_child_process({"korvalis-no-such-program"}, dir.string(), 10s);
  EXPECT_EQ(r.outcome, Outcome::kNotFound);

  r = run_child_process({"sh", "-c", "exit 0"}, (dir / "missing").string(), 10s);
  EXPECT_EQ(r.outcome, Outcome::kNotStarted);
}

// Standard input is the null device (a program that reads it ends at once), a descriptor
// the program holds without close-on-exec is not passed on, and a SIGPIPE the program
// ignores is the default again in the child.
TEST_F(ChildProcessTest, ChildGetsTheNullDeviceNoOtherFileAndDefaultSignals) {
  constexpr int kHeld = 57;
  ASSERT_EQ(dup2(STDERR_FILENO, kHeld), kHeld);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const ChildResult r = sh(
      "cat > in.txt; [ -e /proc/self/fd/57 ] && echo held > fd.txt; "
      "awk '/^SigIgn:/ {print $2}' /proc/self/status > ign.txt");
  sigaction(SIGPIPE, &previous, nullptr);
  close(kHeld);
  ASSERT_TRUE(r.succeeded());
  EXPECT_EQ(slurp(dir / "in.txt"), "");
  EXPECT_FALSE(fs::exists(dir / "fd.txt"));
  // The SIGPIPE bit of the ignored-signals mask of the child's awk is clear.
  const unsigned long ignored = std::stoul(slurp(dir / "ign.txt"), nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0u);
}

// A program past its time limit is killed with everything it started.
TEST_F(ChildProcessTest, TimeLimitKillsTheProgramAndItsChildren) {
  const auto start = std::chrono::steady_clock::now();
  const ChildResult r = sh("sleep 30 & echo $! > child.pid; wait", {}, 300ms);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.outcome, Outcome::kTimedOut);
  EXPECT_LT(seconds, 5.0);
  const pid_t child = static_cast<pid_t>(std::stol(slurp(dir / "child.pid")));
  // The killed sleep is reaped by init; until then it may linger as a zombie for a moment.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    const std::string stat = slurp("/proc/" + std::to_string(child) + "/stat");
    gone = stat.empty() || stat.find(") Z ") != std::string::npos;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

class TempFilesTest : public ChildProcessTest {};

TEST_F(TempFilesTest, TemporaryFileAppearsUnderItsNameOnlyWhenCommitted) {
  fs::create_directory(dir / "sub");
  const std::string target = (dir / "sub" / "R0001.PDF").string();
  std::ofstream(target) << "alt";
  std::string temp;
  int fd = -1;
  ASSERT_EQ(create_temp_beside(target, "print-", ".pdf", temp, fd), 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(directory_of(temp), (dir / "sub").string());
  const std::string name = base_name_of(temp);
  const std::string owner = ".print-" + std::to_string(getpid()) + "-";
  EXPECT_EQ(name.rfind(owner, 0), 0u) << name;
  EXPECT_EQ(name.size(), owner.size() + 6u + 4u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
  // Not inherited by a child process.
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ASSERT_EQ(write(fd, "neu", 3), 3);
  close(fd);
  EXPECT_EQ(slurp(target), "alt");

  EXPECT_EQ(commit_temp_as(temp, target), 0);
  EXPECT_EQ(slurp(target), "neu");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(plain_file_size(target), 3);
  EXPECT_EQ(plain_file_size((dir / "sub").string()), -1);

  // A directory that does not exist: nothing is made.
  EXPECT_NE(create_temp_beside((dir / "none" / "X.PDF").string(), "print-", ".ps", temp, fd), 0);
  EXPECT_EQ(fd, -1);
  EXPECT_TRUE(remove_temp((dir / "none" / "X.PDF").string()));
}

}  // namespace
}  // namespace platform
