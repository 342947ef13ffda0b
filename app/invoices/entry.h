// The steps of invoice entry behind the invoice menu.
#pragma once

namespace app::invoices {

// Recipient: a customer chosen in the selection dialog (with remarks and open items) or
// an address typed by hand.
void enter_recipient();

// The type question when no invoice type is chosen yet; true once one is chosen (now or
// before), false when the user left the question.
bool choose_type();

// The invoice type when none is chosen yet, then the header mask; true when the mask was
// left otherwise than with ESC, so that the lines are edited next.
bool edit_header();

// "Neue Rechnung": after the confirmation the working set is cleared.
void new_invoice();

}  // namespace app::invoices
