// Parsing one line of the mask language into a mask object (internal to the module).
#pragma once

#include <optional>
#include <string_view>

#include "masks/maske.h"

namespace masks {

// Parses text as line number line of the mask: the line record, its fields and the colour
// state. On failure the status and error text are set and false is returned; what the line
// added so far stays (the caller decides what to undo).
bool parse_mask_line(MASKE& m, int line, std::string_view text);

// A whole number as the mask language writes it: leading blanks, an optional sign and
// digits, nothing after them, within 16 bits.
std::optional<int> whole_number(std::string_view text);

// Sets status and detail (cut to 30 characters); returns false for the caller to pass on.
bool mask_fail(MASKE& m, int status, std::string_view detail);

}  // namespace masks
