// Choosing an item, payment entry, and changing, deleting and adding items.
#include <string>

#include "app/openitems/item_file.h"
#include "app/openitems/item_masks.h"
#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "recfiles/select.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

// The address, number and amount lines that the payment and the deletion box share.
// `amount_line` (invoice_amount_line) must outlive the result.
MaskLines confirmation_lines(std::string_view question, const std::string& amount_line) {
  return item_box_lines({"", " |ma_buhaid] ", amount_line, "", question, ""});
}

// Shows the box and deletes the current item on J.
void delete_after_question(std::string_view title, MaskLines lines) {
  if (!show_mask(title, lines)) return;
  if (!runtime::ANSWERED_YES()) return;
  items().DELREC();
  report_failure();
}

}  // namespace

std::int16_t PICK_OPEN_ITEM(std::string_view title) {
  recfiles::XSAM& file = items();
  vars::V_CLEAR(var::ma_nr);
  const std::string search = std::string(title) + "\\\\ RechnungsNr:>|ma_nr]< \\\\";
  const std::string record =
      "Offener Posten:\\\\ |ma_nr] vom |ma_vom] \\\\ Betrag |ma_betrag]  Mahnstufe |ma_stat] "
      "\\\\ |ma_adr[1]\\ |ma_adr[2] \\ |ma_adr[3] \\"
      " |ma_adr[4]\\ |ma_adr[5] \\ |ma_adr[6] \\\\";
  recfiles::SELECT(file, kNumberIndex, search, record);
  const std::int16_t status = file.error_code();
  // The dialog has shown a failure of positioning; a mask failure is shown here.
  if (status < 0 && status > -300) recfiles::XSAM_REPORT(file);
  return status;
}

std::int16_t add_open_item() {
  items().ADDREC();
  const std::int16_t status = items().error_code();
  report_failure();
  return status;
}

void enter_payment() {
  if (PICK_OPEN_ITEM("Bezahlung eingeben:") != 0) return;
  const std::string amount_line = invoice_amount_line(false);
  MaskLines lines = confirmation_lines(" Diesen Posten als Bezahlt ansehen (J/N)? ", amount_line);
  lines.insert(lines.end() - 2, {" |ma_bem[1] ", " |ma_bem[2] ", " |ma_bem[3] ", ""});
  delete_after_question("Bezahlung eingeben:", lines);
}

void delete_item() {
  if (PICK_OPEN_ITEM("OP-Löschen:"_cp) != 0) return;
  const std::string amount_line = invoice_amount_line(false);
  delete_after_question("OP-Löschen:"_cp,
                        confirmation_lines(" Diesen Posten löschen (J/N)? "_cp, amount_line));
}

void change_item() {
  if (PICK_OPEN_ITEM("OP-Ändern:"_cp) != 0) return;
  // The record is written back also after ESC, as the mask left it.
  const std::string amount_line = invoice_amount_line(true);
  if (edit_mask("OP-Ändern:"_cp, item_edit_lines(amount_line)) < 0) return;
  items().REWRITE();
  report_failure();
}

}  // namespace app::openitems
