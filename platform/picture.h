// A picture the console can show over the text screen: palette colours per pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A palette colour in VGA intensities 0 .. 63 per component.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// width x height pixels, row by row, each an index into palette.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;
};

}  // namespace platform
