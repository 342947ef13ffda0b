// The masks of the open-item functions, built in STANDARDMASKE. Internal to the module.
#pragma once

#include <string_view>
#include <vector>

namespace app::openitems {

using MaskLines = std::vector<std::string_view>;

// Shows a mask without editing; false after a mask error that has been shown.
bool show_mask(std::string_view title, const MaskLines& lines);
// Edits a mask; the leaving key (13, 27 ...), or a negative status after its error box.
int edit_mask(std::string_view title, const MaskLines& lines);

// Every line of the item masks of adding and changing.
const MaskLines& item_edit_lines();

}  // namespace app::openitems
