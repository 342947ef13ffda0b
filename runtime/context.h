// The process-wide context: the console and the state of every module.
//
// Each module keeps its whole state in one object. The runtime's own state is a member;
// the modules above it keep theirs in a slot of their type (ctx().module<VarsState>()),
// created on first use. A test installs a fresh context with ScopedContext.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "runtime/runtime_state.h"

namespace runtime {

namespace detail {
// One object per module state type: its address is the type's key. Looking a state up by
// this key compares pointers, where a type_index compares the types' names as strings, which
// every access to a variable would pay several times.
template <class T>
inline constexpr char kModuleKey = 0;
}  // namespace detail

class Context {
 public:
  explicit Context(platform::Console& console) : console(console) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  platform::Console& console;
  RuntimeState rt;

  // The state object of a module above the runtime; T must be default-constructible.
  template <class T>
  T& module() {
    const void* key = &detail::kModuleKey<T>;
    for (auto& [k, state] : modules_)
      if (k == key) return *static_cast<T*>(state.get());
    modules_.emplace_back(key, std::make_shared<T>());
    return *static_cast<T*>(modules_.back().second.get());
  }

 private:
  // A handful of modules: a linear search beats any tree.
  std::vector<std::pair<const void*, std::shared_ptr<void>>> modules_;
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
