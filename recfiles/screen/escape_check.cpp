/*
 * Polls for one key and runs the caller's cleanup before passing on any exception.
 */
#include "recfiles/screen/escape_check.h"

#include "runtime/keys.h"

namespace recfiles {

bool escape_requested(const std::function<void()>& on_input_end) {
  try {
    return runtime::POLL_KEY() == std::string(1, runtime::key::kEsc);
  } catch (...) {
    if (on_input_end) on_input_end();
    throw;
  }
}

}  // namespace recfiles
