// Linked into every test program: after each test the process-wide state that a test may
// change (signal dispositions, umask, working directory, environment, resource limits) must
// be as the test found it; otherwise the test program fails and names the test, since a
// later test of the same program would run in a changed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessState {
  std::vector<std::string> signals;  // one text per signal: handler kind and SA_SIGINFO
  std::string umask;
  std::string cwd;
  std::vector<std::string> environment;
  std::vector<std::string> limits;
};

std::string disposition(int sig) {
  struct sigaction sa{};
  if (::sigaction(sig, nullptr, &sa) != 0) return "?";
  if (sa.sa_flags & SA_SIGINFO) return "handler(siginfo)";
  if (sa.sa_handler == SIG_DFL) return "default";
  if (sa.sa_handler == SIG_IGN) return "ignored";
  return "handler";
}

// Read from /proc, since umask() can only be asked by changing it.
std::string current_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return line.substr(6);
  return "?";
}

ProcessState snapshot() {
  ProcessState s;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) s.signals.push_back(std::to_string(sig) + " " + disposition(sig));
  s.umask = current_umask();
  std::error_code ec;
  s.cwd = std::filesystem::current_path(ec).string();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) s.environment.emplace_back(*e);
  std::sort(s.environment.begin(), s.environment.end());
  constexpr std::array<int, 7> kLimits = {RLIMIT_FSIZE, RLIMIT_NOFILE, RLIMIT_CORE, RLIMIT_AS,
                                          RLIMIT_CPU,   RLIMIT_DATA,   RLIMIT_STACK};
  for (int r : kLimits) {
    rlimit l{};
    ::getrlimit(r, &l);
    s.limits.push_back(std::to_string(r) + " " + std::to_string(l.rlim_cur) + "/" + std::to_string(l.rlim_max));
  }
  return s;
}

void compare(std::ostringstream& out, const char* what, const std::vector<std::string>& before,
             const std::vector<std::string>& after) {
  for (const std::string& b : before)
    if (std::find(after.begin(), after.end(), b) == after.end()) out << "  " << what << " was: " << b << "\n";
  for (const std::string& a : after)
    if (std::find(before.begin(), before.end(), a) == before.end()) out << "  " << what << " is:  " << a << "\n";
}

class ProcessStateGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { before_ = snapshot(); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ProcessState after = snapshot();
    std::ostringstream out;
    compare(out, "signal", before_.signals, after.signals);
    compare(out, "umask", {before_.umask}, {after.umask});
    compare(out, "working directory", {before_.cwd}, {after.cwd});
    compare(out, "environment", before_.environment, after.environment);
    compare(out, "limit", before_.limits, after.limits);
    if (!out.str().empty())
      ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                    << " left the process changed:\n" << out.str();
  }
  ProcessState before_;
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
  return true;
}();

}  // namespace
