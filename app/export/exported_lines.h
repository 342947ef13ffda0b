// Which journal lines went into a posting batch, kept in "2_EXPB.DAT" (a header line, then
// the 175 characters of each exported journal line), so that deleting the journal can warn
// of lines the tax advisor never received.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/openitems/openitems.h"

namespace app::exports {

inline constexpr std::string_view kExportedLinesFile = "2_EXPB.DAT";

// Adds the lines to the file (rewritten safely); false when it could not be written.
bool note_exported(const std::vector<openitems::JournalLine>& lines);
// How many of the lines are not in the file.
std::size_t count_unexported(const std::vector<openitems::JournalLine>& lines);
// Removes the file (the journal it speaks of is gone).
void forget_exported();

}  // namespace app::exports
