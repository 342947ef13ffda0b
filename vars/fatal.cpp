#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/state.h"

namespace vars {

VarsState& state() { return runtime::ctx().module<VarsState>(); }

// A programming error: the program cannot go on, but it ends normally (exit code 0, no
// fatal-error screen), as after the message there is nothing the user could correct.
void fatal_error(std::string_view message) {
  runtime::WRITE_AT(24, 0, message);
  runtime::WAIT_KEY();
  runtime::HALT(0);
}

std::string indexed_name(std::string_view name, int index) {
  std::string number = std::to_string(static_cast<long>(index) - 1);
  runtime::FIT_NUMBER(number, 5, 0);
  return std::string(name) + "[" + number + "]";
}

}  // namespace vars
