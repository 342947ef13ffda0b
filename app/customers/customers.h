// The customer file ("Kundenkartei"): the addresses in "2_KUND.DAT", ordered by search
// term. Other modules choose a customer only through PICK_CUSTOMER; the menu behind
// "<4> Kundenkartei" offers entry, change, deletion, lists, labels and information.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app::customers {

// The file that "Export (CSV)" of the printer lists writes into the data directory.
inline constexpr std::string_view kCustomerCsvFile = "KUNDEN.CSV";

// Lets the user choose a customer in the selection dialog and returns the status: 0 chosen,
// its record is in the ku_ variables and the customer file stands on it; otherwise no
// customer was chosen (27 ESC, or the customer file's error code).
[[nodiscard]] std::int16_t PICK_CUSTOMER(std::string_view title);

// The next customer number, right-aligned in width 4, also written to "2_KDNR.DAT" (an
// older data set keeps the last number in the first 4 bytes of "2_SYST.DAT", read only).
// After 9999 it starts again at 1. A file that cannot be read or written ends the program
// through the fatal-error screen.
std::string NEXT_CUSTOMER_NUMBER();

// The menu behind "<4> Kundenkartei" of the main menu.
void customer_menu();

// The customer numbers (ku_id) of the customers whose accounting name (ku_buha) is the given
// text, blanks at the end not counted. The file's current record and the ku_ variables stay
// as they were.
std::vector<std::string> customers_with_accounting_name(std::string_view name);

}  // namespace app::customers
