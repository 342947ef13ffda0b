// The MASKED2 module: its start procedure and the shared mask object.
#include <memory>
#include <stdexcept>

#include "masks/masks.h"
#include "runtime/context.h"
#include "runtime/startup.h"

namespace masks {

namespace {

struct MasksState {
  std::unique_ptr<MASKE> standard;
};

MasksState& state() { return runtime::ctx().module<MasksState>(); }

}  // namespace

MASKE& STANDARDMASKE() {
  auto& s = state();
  if (!s.standard) throw std::logic_error("STANDARDMASKE used before MASKED2 started");
  return *s.standard;
}

void masked2_start() { state().standard = MASKE_NEU(kStandardLines, kStandardFields); }

void MASKED2_INIT() { runtime::USE_MODUL(masked2_start, runtime::banner("MASKED2")); }

}  // namespace masks
