// The console on the real terminal of standard input and output.
#pragma once

#include <memory>

#include "platform/console.h"

namespace platform {

// Opens the console for this process's standard input and output. Output goes through
// ncursesw once the first image is presented; keys are decoded from the raw bytes of
// standard input. When standard output is no terminal, images are not shown and plain
// output goes to standard output as it is.
std::unique_ptr<Console> open_terminal_console();

}  // namespace platform
