// Starting a program under test and collecting how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Duration = std::chrono::milliseconds;
inline constexpr Duration kDefaultTimeout{5000};

// How a child ended: a normal exit with its code, or a signal.
struct ExitStatus {
  bool exited = false;
  int code = 0;    // exit code when exited
  int signal = 0;  // terminating signal otherwise

  static ExitStatus exit_code(int code) { return {true, code, 0}; }
  static ExitStatus from_wait(int wait_status);
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::string describe(const ExitStatus& status);
inline void PrintTo(const ExitStatus& status, std::ostream* out) { *out << describe(status); }

// What a program under test is started with. The environment is the test process's own
// without the variables that would decide for the program (TERM, COLUMNS, LINES and the
// locale), plus LANG=C.UTF-8 and the given overrides; an override with an empty value
// removes the variable.
struct Launch {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
};

// The value of a sanitizer's options variable (ASAN_OPTIONS, UBSAN_OPTIONS) for a program
// under test: what the test process was given, then more; of two settings the later counts.
// (The settings given stay: a run under a preloaded library needs verify_asan_link_order=0.)
std::string sanitizer_options(const char* variable, const std::string& more);

// argv and envp for execve, prepared before fork so the child only calls async-signal-safe
// functions.
class ExecImage {
 public:
  ExecImage(const Launch& launch, const std::vector<std::pair<std::string, std::string>>& base);
  char* const* argv() { return argv_.data(); }
  char* const* envp() { return envp_.data(); }
  const char* program() const { return program_.c_str(); }

 private:
  std::string program_;
  std::vector<std::string> strings_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Waits up to timeout for the child to end; std::nullopt when it still runs.
std::optional<ExitStatus> wait_child(pid_t pid, Duration timeout);

// Kills the child's process group and reaps it.
void kill_and_reap(pid_t pid);

// A run with standard input from a file (default /dev/null) and standard output and error
// into files of the scratch directory: no terminal anywhere.
struct PlainRun {
  std::optional<ExitStatus> status;  // std::nullopt: killed after the time-out
  std::string out;
  std::string err;
};
PlainRun run_without_terminal(const Launch& launch, const std::filesystem::path& dir,
                              Duration timeout = kDefaultTimeout,
                              const std::filesystem::path& input = "/dev/null");

}  // namespace e2e
