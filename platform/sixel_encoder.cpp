#include "platform/sixel_encoder.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr int kBandRows = 6;
constexpr char kSixelBase = 0x3F;  // the sixel without any pixel

// Appends the sixels of one colour in one band (bit r for the band's row r), runs of four
// or more as a repeat.
void append_runs(std::string& out, const std::vector<std::uint8_t>& bits, std::size_t length) {
  std::size_t x = 0;
  while (x < length) {
    std::size_t run = 1;
    while (x + run < length && bits[x + run] == bits[x]) ++run;
    const char sixel = static_cast<char>(kSixelBase + bits[x]);
    if (run >= 4) {
      out += '!';
      out += std::to_string(run);
      out += sixel;
    } else {
      out.append(run, sixel);
    }
    x += run;
  }
}

}  // namespace

int intensity_percent(int intensity) { return (intensity * 100 + 31) / 63; }

std::string encode_sixel(const Picture& picture) {
  const int width = picture.width, height = picture.height;
  const std::vector<std::uint8_t>& pixels = picture.pixels;
  const std::vector<Rgb>& palette = picture.palette;
  // A picture without all its pixels has nothing to draw.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  std::string out = "\x1bPq\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (std::size_t c = 0; c < palette.size(); ++c) {
    out += "#" + std::to_string(c) + ";2;" + std::to_string(intensity_percent(palette[c].red)) +
           ";" + std::to_string(intensity_percent(palette[c].green)) + ";" +
           std::to_string(intensity_percent(palette[c].blue));
  }
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::vector<std::uint8_t>> sixels(palette.size(), std::vector<std::uint8_t>(w));
  std::vector<std::size_t> used_to(palette.size());  // columns up to the last painted one
  for (int top = 0; top < height; top += kBandRows) {
    for (auto& row : sixels) std::fill(row.begin(), row.end(), 0);
    std::fill(used_to.begin(), used_to.end(), 0);
    for (int r = 0; r < kBandRows && top + r < height; ++r) {
      const std::size_t row_start = static_cast<std::size_t>(top + r) * w;
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t c = pixels[row_start + x];
        if (c >= palette.size()) continue;  // no such colour: left unpainted
        sixels[c][x] = static_cast<std::uint8_t>(sixels[c][x] | (1 << r));
        used_to[c] = std::max(used_to[c], x + 1);
      }
    }
    bool first = true;
    for (std::size_t c = 0; c < palette.size(); ++c) {
      if (used_to[c] == 0) continue;
      if (!first) out += '$';  // back to the start of the band for the next colour
      first = false;
      out += "#" + std::to_string(c);
      append_runs(out, sixels[c], used_to[c]);
    }
    // The last band ends without a line feed, which could scroll a screen the picture fills.
    if (top + kBandRows < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
