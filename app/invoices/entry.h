// The steps of invoice entry behind the invoice menu.
#pragma once

namespace app::invoices {

// Recipient: a customer chosen in the selection dialog (with remarks and open items) or
// an address typed by hand.
void enter_recipient();

// The invoice type when none is chosen yet, then the header mask; true when the mask was
// left otherwise than with ESC, so that the lines are edited next.
bool edit_header();

// "Neue Rechnung": after the confirmation the working set is cleared.
void new_invoice();

}  // namespace app::invoices
