// Running another program to its end: the program and its arguments are an argument vector
// (no shell reads them), the program is looked up in PATH as execvp does, and it runs in a
// directory of the caller's choice with standard input, output and error on the null
// device, so that it never reads the keyboard or writes over the screen, and with no other
// descriptor of the program (no data file, no terminal). It gets a process group of its
// own and the default signal dispositions; when it runs past its time limit the whole
// group is killed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct ChildResult {
  enum class Outcome {
    kExited,      // code: its exit status
    kNotFound,    // no such program in PATH (or not executable)
    kNotStarted,  // code: errno of the failed start (no process left, directory missing)
    kTimedOut,    // killed after the time limit
    kSignalled,   // code: the signal that ended it
  };
  Outcome outcome = Outcome::kNotStarted;
  int code = 0;

  bool succeeded() const { return outcome == Outcome::kExited && code == 0; }
};

// argv[0] names the program; directory "" keeps the caller's working directory.
ChildResult run_child_process(const std::vector<std::string>& argv, const std::string& directory,
                              std::chrono::milliseconds time_limit);

}  // namespace platform
