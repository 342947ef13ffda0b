// The head of a printed document page: company name and letterhead lines, then the
// recipient's address window beside the sender block.
#pragma once

#include <string_view>

namespace app {

// Prints the head on the open print channel; the address is elements 1 to 6 of the named
// variable (r_adr, s_adr, ma_adr ...).
void PRINT_LETTERHEAD(std::string_view address_variable);

}  // namespace app
