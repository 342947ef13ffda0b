// Colour roles: 65 named entries with a colour, an alternative and a monochrome pair,
// the built-in table, and the colour file that the setup program writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Header of the colour file: 28 characters and the byte 1Ah, no length byte.
inline constexpr std::string_view kColourFileHeader{"wuka VOXRAN Bildschirmfarben\x1a", 29};
inline constexpr int kRoleRecordBytes = 23;
inline constexpr int kColourFileBytes = 29 + 65 * kRoleRecordBytes;

void DEFAULT_ROLES();
void DEFINE_ROLE(int number, std::string_view name, int colour_fg, int colour_bg, int alt_fg,
                 int alt_bg, int mono_fg, int mono_bg);
// Loads the table from a colour file; an empty name means "video.dta". A missing file,
// another header or a short file leave the built-in table.
void LOAD_COLOURS(std::string_view file_name);

// The colour pair of a role as the display uses it: mono pair when the colour flag is 0,
// the colour pair in display mode 2, else the alternative pair.
struct ColourPair {
  int fg, bg;
};
ColourPair role_pair(int role);
// That pair as a raw attribute, bg * 16 + fg, without the monochrome reduction.
std::uint8_t role_raw_attribute(int role);

// The 1495-byte table as the colour file holds it, and back.
std::string encode_roles();
void decode_roles(std::string_view bytes);

}  // namespace runtime
