// The ESC check of long runs (creating and rebuilding files).
#pragma once

#include <functional>

namespace recfiles {

// True when ESC is waiting. When the input ends instead (end of file, hang-up, SIGTERM),
// on_input_end runs first, so that an unfinished file is cleaned up before the program ends.
bool escape_requested(const std::function<void()>& on_input_end = {});

}  // namespace recfiles
