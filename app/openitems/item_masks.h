// The masks of the open-item functions, built in STANDARDMASKE. Internal to the module.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app::openitems {

using MaskLines = std::vector<std::string_view>;

// Shows a mask without editing; false after a mask error that has been shown.
bool show_mask(std::string_view title, const MaskLines& lines);
// Edits a mask; the leaving key (13, 27 ...), or a negative status after its error box.
int edit_mask(std::string_view title, const MaskLines& lines);

// The invoice line of the item masks and boxes with its number, date and amount fields: the
// old documents write "über DM" before the amount, today's the currency text after it.
std::string invoice_amount_line(bool editable);
// The lines of an item box: an empty line and the item's six address lines, then `rest`.
MaskLines item_box_lines(std::initializer_list<std::string_view> rest);
// Every line of the item masks of adding and changing; `amount_line` (the line above) must
// outlive the result.
MaskLines item_edit_lines(const std::string& amount_line);

}  // namespace app::openitems
