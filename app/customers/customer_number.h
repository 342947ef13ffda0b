// Reading and advancing the customer number kept in "2_KDNR.DAT"; split from the file
// access so that the reader can be tried on any bytes.
#pragma once

#include <string>
#include <string_view>

namespace app::customers {

inline constexpr std::string_view kNumberFile = "2_KDNR.DAT";
inline constexpr std::string_view kLegacyNumberFile = "2_SYST.DAT";

// The first line of a text file: it ends at LF (a CR before it is dropped), at a Ctrl-Z or
// at the end of the bytes; at most 255 characters are kept.
std::string first_line(std::string_view bytes);

// True when the text, blanks aside, is a decimal number.
bool holds_a_number(std::string_view text);

// The number that follows the number text last, in width 4: one more than the number read
// from it, and 1 when that falls outside 1..9999 (also for an empty or garbled text).
std::string number_after(std::string_view last);

}  // namespace app::customers
