#include "platform/coarse_clock.h"

#include <time.h>

namespace platform {

std::chrono::steady_clock::time_point coarse_now() {
  timespec t{};
  // The coarse clock is read from the last tick without the hardware counter the fine one
  // asks; where the system has none, the fine one stands in.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

}  // namespace platform
