// The head of a printed document page: company name and letterhead lines, then the
// recipient's address window beside the sender block.
#pragma once

#include <string_view>

#include "vars/var.h"

namespace app {

// Prints the head on the open print channel; the address is elements 1 to 6 of the
// variable (r_adr, s_adr, ma_adr ...). A recipient note (the buyer's VAT identifier) stands
// in the address window right below the address.
void PRINT_LETTERHEAD(vars::Var address_variable, std::string_view recipient_note = {});

}  // namespace app
