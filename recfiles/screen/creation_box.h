// The progress box that XSAM and BRAM files show while they are created.
#pragma once

#include <cstdint>
#include <string_view>

namespace recfiles {

// Clears the screen and shows "ERZEUGE Datei <name>:" with "Erzeuge Satz:" and the range
// "Erzeugen der Datensätze 1 .. <count>".
void show_creation_box(std::string_view file_name, std::int32_t count);
// The number of the record being written, right-aligned in width after "Erzeuge Satz:".
void show_creation_number(std::int32_t n, std::size_t width);

}  // namespace recfiles
