#include "setup/setup_state.h"

#include "runtime/context.h"

namespace setup {

SetupState& state() { return runtime::ctx().module<SetupState>(); }

}  // namespace setup
