#include <cstdio>

#include "platform/terminal_console.h"
#include "runtime/startup.h"

namespace runtime {

int run_program(int argc, char** argv, std::string_view usage, const std::function<void()>& body) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (const auto& a : args) {
    if (a == "--help") {
      std::fputs(std::string(usage).c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("Version 2.20 vom 04.07.93 (Linux edition)");
      return 0;
    }
  }
  auto console = platform::open_terminal_console();
  return run_with_console(*console, std::move(args), body);
}

}  // namespace runtime
