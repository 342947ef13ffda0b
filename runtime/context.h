// The process-wide context: the console and the state of every module.
//
// Each module keeps its whole state in one object. The runtime's own state is a member;
// the modules above it keep theirs in a slot of their type (ctx().module<VarsState>()),
// created on first use. A test installs a fresh context with ScopedContext.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "runtime/runtime_state.h"

namespace runtime {

namespace detail {
// The number of a module state type, drawn once per type from one counter: a state is found
// by indexing, not by comparing types, since the printer asks for its state at every byte.
std::size_t next_module_slot();
template <class T>
std::size_t module_slot() {
  static const std::size_t slot = next_module_slot();
  return slot;
}
}  // namespace detail

class Context {
 public:
  explicit Context(platform::Console& screen_and_keys) : console(screen_and_keys) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  platform::Console& console;
  RuntimeState rt;

  // The state object of a module above the runtime; T must be default-constructible.
  template <class T>
  T& module() {
    const std::size_t slot = detail::module_slot<T>();
    if (slot >= modules_.size()) modules_.resize(slot + 1);
    if (!modules_[slot]) modules_[slot] = std::make_shared<T>();
    return *static_cast<T*>(modules_[slot].get());
  }

 private:
  std::vector<std::shared_ptr<void>> modules_;
};

// The current context. Using it before one is installed is a programming error.
Context& ctx();
bool has_context();

// Installs a context for the lifetime of this object and puts the earlier one back after.
class ScopedContext {
 public:
  explicit ScopedContext(platform::Console& console);
  ~ScopedContext();
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  Context& context() { return *context_; }

 private:
  std::unique_ptr<Context> context_;
  Context* previous_;
};

}  // namespace runtime
