// Invoices: the invoice working set and its entry (recipient, header, the 100 lines with
// article lookup, line sums and running totals), reached through the invoice menu.
#pragma once

#include "app/invoices/booking_record.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/totals.h"
#include "app/invoices/working_set.h"

namespace app::invoices {

// The invoice menu loop behind the main menu; returns on 0 or ESC.
void invoice_menu();

}  // namespace app::invoices
