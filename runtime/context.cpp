#include "runtime/context.h"

#include <atomic>

#include <cstdio>
#include <cstdlib>

namespace runtime {

namespace {
Context* g_current = nullptr;
}

Context& ctx() {
  if (g_current == nullptr) {
    std::fputs("runtime: no context installed\n", stderr);
    std::abort();
  }
  return *g_current;
}

bool has_context() { return g_current != nullptr; }

namespace detail {
std::size_t next_module_slot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
}  // namespace detail

ScopedContext::ScopedContext(platform::Console& console)
    : context_(std::make_unique<Context>(console)), previous_(g_current) {
  g_current = context_.get();
}

ScopedContext::~ScopedContext() { g_current = previous_; }

}  // namespace runtime
