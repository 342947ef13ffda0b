// The title picture shown at start: a CVS picture file (640 x 480 pixels in 16 palette
// colours, four compressed bit planes) handed to the console, which shows it on a terminal
// that can (as sixel graphics).
//
// File layout (little-endian): the 19-byte signature "wuka.CVS640x480x16" 1Ah; 2 unused
// bytes; the byte lengths of the four compressed planes (16 bits each); 16 palette entries
// of blue, green, red (0 .. 63) and one unused byte; then the compressed planes one after
// another. A plane is 480 rows of 80 bytes, bit 7 the leftmost pixel; bit k of a pixel's
// colour comes from plane k. In a compressed plane the byte 81h starts a run: value, then a
// 16-bit count; every other byte stands for itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace app {

using platform::Rgb;

inline constexpr std::string_view kTitlePictureFile = "TITELD.CVS";
inline constexpr std::string_view kCvsSignature = "wuka.CVS640x480x16\x1a";
inline constexpr int kPictureWidth = 640, kPictureHeight = 480;
inline constexpr int kPlaneCount = 4;
inline constexpr std::size_t kPlaneBytes = 480 * 80;
// The most compressed bytes one plane may have.
inline constexpr std::size_t kMaxPlaneBytes = 35000;
inline constexpr std::size_t kCvsHeaderBytes = 93;  // signature, unused, lengths, palette
inline constexpr std::uint8_t kRunMark = 0x81;

struct TitlePicture {
  std::array<std::vector<std::uint8_t>, kPlaneCount> planes{
      std::vector<std::uint8_t>(kPlaneBytes), std::vector<std::uint8_t>(kPlaneBytes),
      std::vector<std::uint8_t>(kPlaneBytes), std::vector<std::uint8_t>(kPlaneBytes)};
  std::array<Rgb, 16> palette{};

  // The colour number 0 .. 15 of a pixel.
  int colour(int x, int y) const;
  // Every pixel's colour number, row by row.
  std::vector<std::uint8_t> pixels() const;
};

// The picture of a CVS file's bytes; nothing when it is not to be shown (another
// signature, a plane longer than 35000 bytes, bytes missing, a run cut off, an intensity
// above 63). Output beyond the end of a plane is dropped.
std::optional<TitlePicture> decode_cvs(std::string_view bytes);

// Reads and decodes the file; nothing when it is missing, cannot be opened or is damaged.
// A read error ends the program with a run-time error.
std::optional<TitlePicture> read_cvs_file(std::string_view name);

// The decoded picture as the console takes it: 640 x 480 pixels and the 16 colours.
platform::Picture picture_of(const TitlePicture& picture);

// Shows the picture when the console can show pictures and the file is good, waits
// for one key and gives the screen back to the text image. Otherwise returns at once.
void SHOW_TITLE_PICTURE(std::string_view file_name);

}  // namespace app
