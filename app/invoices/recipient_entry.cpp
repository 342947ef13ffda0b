// Recipient entry: the customer chosen in the selection dialog gives address and customer
// number, shows its remarks and its open items; ESC in the dialog keeps the address for
// typing by hand. Either way the address mask follows.
#include <string>
#include <string_view>

#include "app/invoices/entry.h"
#include "app/invoices/invoice_line.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/select.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

constexpr std::string_view kSearchMask = "Kunde suchen:\\\\ Suchbegriff:>|ku_such]< \\\\";
constexpr std::string_view kRecordMask =
    " Kunde: \\\\ |ku_such] \\\\ |ku_adr[1] \\ |ku_adr[2] \\ |ku_adr[3] \\ |ku_adr[4] \\ "
    "|ku_adr[5] \\ |ku_adr[6] \\\\";

// The customer's remarks, when there are any; false when the box was left with ESC.
bool show_remarks() {
  if (all_blank(vars::V_GET(var::ku_bem, 1) + vars::V_GET(var::ku_bem, 2) + vars::V_GET(var::ku_bem, 3)))
    return true;
  return show_box("Rechnungsempfänger:"_cp,
                  {"", " Bemerkungen:", "", " |ku_bem[1] ", " |ku_bem[2] ", " |ku_bem[3] ", ""}) &&
         runtime::READ_KEY() != std::string(1, runtime::key::kEsc);
}

// The customer chosen: address and number taken over; false when the entry ends here.
bool take_customer() {
  for (int k = 1; k <= 6; ++k) vars::V_SET(var::r_adr, k, vars::V_GET(var::ku_adr, k));
  vars::V_SET(var::r_kuid, 1, vars::V_GET(var::ku_id, 1));
  if (!show_remarks()) return false;
  // The customer's open items; a customer without any shows nothing here.
  return openitems::CUSTOMER_STATEMENT(openitems::StatementCall::kSilent) != runtime::key::kEsc;
}

void edit_address() {
  masks::MASKE& m = masks::STANDARDMASKE();
  runtime::CLEAR_SCREEN();
  masks::MASKE_BEGINN(m, 0, 0, "Rechnungseingabe - Empfängeradresse:"_cp);
  masks::MASKE_ZEILE(m, "");
  for (int k = 1; k <= 6; ++k) masks::MASKE_ZEILE(m, " >|r_adr[" + std::to_string(k) + "]< ");
  masks::MASKE_ZEILE(m, "");
  if (m.status == 0) masks::MASKE_EDIT(m, 0);
  if (m.status < 0) m.FEHLER_MELDEN();
}

}  // namespace

void enter_recipient() {
  recfiles::XSAM& customers = xsam_file(kCustomerFile);
  vars::V_CLEAR(var::ku_such);
  recfiles::SELECT(customers, 1, kSearchMask, kRecordMask);
  const int result = customers.error_code();
  if (result == 0) {
    if (!take_customer()) return;
  } else if (result != runtime::key::kEsc) {
    // SELECT has shown a failed positioning itself; a mask that could not be shown is
    // reported here.
    if (result >= masks::kReadError && result <= masks::kTooManyLines) recfiles::XSAM_REPORT(customers);
    return;
  }
  edit_address();
}

}  // namespace app::invoices
