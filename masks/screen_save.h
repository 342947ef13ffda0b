// Saving the whole text screen and putting it back, around a box drawn over a table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/console.h"

namespace masks {

using ScreenBuffer = std::unique_ptr<std::array<std::uint8_t, platform::kImageBytes>>;

// Copies the 4000 bytes of the screen image into buffer (allocated when empty).
void BILDSCHIRM_SICHERN(ScreenBuffer& buffer);
// Copies them back and releases the buffer; an empty buffer changes nothing.
void BILDSCHIRM_ZURUECK(ScreenBuffer& buffer);

}  // namespace masks
