// A monotonic clock read cheaply at the resolution of the system tick (a few milliseconds),
// for throttles that need no finer time.
#pragma once

#include <chrono>

namespace platform {

// The monotonic time, on the steady clock's scale, to the last tick.
std::chrono::steady_clock::time_point coarse_now();

}  // namespace platform
