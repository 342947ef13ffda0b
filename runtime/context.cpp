#include "runtime/context.h"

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

ScopedContext::ScopedContext(platform::Console& console)
    : context_(std::make_unique<Context>(console)), previous_(g_current) {
  g_current = context_.get();
}

ScopedContext::~ScopedContext() { g_current = previous_; }

}  // namespace runtime
