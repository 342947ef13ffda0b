// Program start and end: module registration and start, the command line, the display
// choice, the exit handlers and the fatal-error screen.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date.h"
#include "platform/dos_errors.h"
#include "runtime/runtime_state.h"

namespace runtime {

// "WINDOWS  Version 2.20 vom 04.07.93": the module name padded to 9 characters.
std::string banner(std::string_view module_name);

// "dd.mm.yy" with day and month padded by a blank, not a zero: " 5. 3.26".
std::string today_text(const platform::Date& date);

// A start procedure for modules without start work; such modules appear only in the
// diagnostic listing.
void no_start_procedure();

void USE_MODUL(StartProcedure start, std::string_view banner_text);
void RUN_MODULES(std::string_view name, std::string_view title);

// The runtime's two module initialisations, run first by every program.
void VOXRAN_INIT();
void WINDOWS_INIT();

// Display mode and colour flag after the option table has been applied to arguments.
struct DisplayChoice {
  int display_mode;
  int colour_flag;
};
DisplayChoice apply_options(const std::vector<std::string>& arguments, DisplayChoice start);

// Puts a handler in front of those installed; at the end they run front to back. A handler
// may change the exit code and clear the error location (the fatal screen does both).
void install_exit_handler(ExitHandler handler);

// Ends the program with an exit code (unwinds to the program's main body).
struct ProgramEnd {
  int exit_code;
};
[[noreturn]] void HALT(int exit_code = 0);

// A run-time error: ends the program through the fatal-error screen.
struct RunError {
  int error_number;
  ErrorLocation location;
};
[[noreturn]] void RUN_ERROR(int error_number,
                            std::source_location where = std::source_location::current());

// The DOS error number for an errno value; writing decides EIO between 100 and 101.
using platform::dos_error_number;
// The explanation line of the fatal-error screen.
std::string error_explanation(int error_number);

// Runs a program's main body with a terminal console and performs the orderly end:
// exit handlers, fatal-error screen, terminal restored. Returns the exit code.
// "--help" and "--version" print usage and version and return 0 before anything starts.
int run_program(int argc, char** argv, std::string_view usage, const std::function<void()>& body);

// The same over a given console and argument list, for tests.
int run_with_console(platform::Console& console, std::vector<std::string> arguments,
                     const std::function<void()>& body);

}  // namespace runtime
