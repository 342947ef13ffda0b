#include "masks/screen_save.h"

#include "runtime/context.h"

namespace masks {

void BILDSCHIRM_SICHERN(ScreenBuffer& buffer) {
  if (!buffer) buffer = std::make_unique<std::array<std::uint8_t, platform::kImageBytes>>();
  *buffer = runtime::ctx().rt.image;
}

void BILDSCHIRM_ZURUECK(ScreenBuffer& buffer) {
  if (!buffer) return;
  runtime::ctx().rt.image = *buffer;
  buffer.reset();
}

}  // namespace masks
