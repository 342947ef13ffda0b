// The installation's currency: an ISO code that the program sets at start from its settings.
// Documents, lists and masks print the currency text after their amounts: "DM" for the old
// code "DEM", otherwise the code itself. "DEM" also keeps every document exactly in its old
// form, without the lines that documents of today carry.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Sets the currency code (trailing blanks ignored); a blank code means "EUR".
void SET_CURRENCY(std::string_view code);
std::string CURRENCY_CODE();
// "DM" for "DEM", else the code.
std::string CURRENCY_TEXT();
// True for "DEM": documents in their old form.
bool OLD_CURRENCY_MODE();
// A currency text that the old documents print before an amount: itself for "DEM", else as
// many blanks, so that the amount keeps its column and the currency text follows the line.
std::string OLD_CURRENCY_PREFIX(std::string_view old_text);

}  // namespace runtime
