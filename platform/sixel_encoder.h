// Sixel graphics: a picture of palette colours as the terminal escape sequence that draws it.
#pragma once

#include <string>

#include "platform/picture.h"

namespace platform {

// The sixel sequence (DCS ... ST) that draws the picture from the cursor position. Every
// pixel is painted in its own colour; the palette's intensities become percentages. Empty
// when the picture has fewer pixels than its size says.
std::string encode_sixel(const Picture& picture);

// An intensity 0 .. 63 as the percentage a sixel colour definition takes, rounded.
int intensity_percent(int intensity);

}  // namespace platform
