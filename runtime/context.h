// The process-wide context: the console and the state of every module.
//
// Each module keeps its whole state in one object. The runtime's own state is a member;
// the modules above it keep theirs in a slot found by type (ctx().module<VarsState>()),
// created on first use. A test installs a fresh context with ScopedContext.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "platform/console.h"
#include "runtime/runtime_state.h"

namespace runtime {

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
    auto it = modules_.find(std::type_index(typeid(T)));
    if (it == modules_.end()) {
      it = modules_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
    }
    return *static_cast<T*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> modules_;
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
