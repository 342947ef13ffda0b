// Test support: the seed of a test's random choices. Include only from tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace platform::testing {

// A fixed seed unless the environment variable names another; printed, so that any run
// can be replayed with the variable.
inline std::uint64_t test_seed(const char* variable, std::uint64_t fixed) {
  std::uint64_t seed = fixed;
  if (const char* v = std::getenv(variable); v != nullptr && *v != '\0')
    seed = std::strtoull(v, nullptr, 10);
  std::cout << "[          ] seed " << seed << " (" << variable << "=" << seed << " replays it)"
            << std::endl;
  return seed;
}

}  // namespace platform::testing
