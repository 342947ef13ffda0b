// The PC colour numbers 0..15 in terminal terms.
#pragma once

#include <array>

namespace platform {

// PC colour order (blue is 1, red 4) to the ANSI order of terminals (red 1, blue 4), and
// back: the table is its own inverse. Colours 8..15 are the bright forms of 0..7.
inline constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The ANSI colour digit of a PC colour; intensity is dropped.
constexpr int pc_to_ansi(int pc) { return kPcToAnsi[static_cast<unsigned>(pc) & 7]; }

}  // namespace platform
