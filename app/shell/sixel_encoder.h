// Sixel graphics: a picture of palette colours as the terminal escape sequence that draws it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace app {

// A palette colour in VGA intensities 0 .. 63 per component.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The sixel sequence (DCS ... ST) that draws width x height pixels, row by row, each a
// palette index, from the cursor position. Every pixel is painted in its own colour; the
// palette's intensities become percentages.
std::string encode_sixel(int width, int height, std::span<const std::uint8_t> pixels,
                         std::span<const Rgb> palette);

// An intensity 0 .. 63 as the percentage a sixel colour definition takes, rounded.
int intensity_percent(int intensity);

}  // namespace app
