// The OP functions that start with choosing a customer: the statement from the menu and
// adding an item by hand.
#include <string>

#include "app/customers/customers.h"
#include "app/openitems/item_file.h"
#include "app/openitems/item_masks.h"
#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

// Edits the new item until it has an amount and a number; false when the user gave up at
// a check. Leaving the mask by any key, ESC too, goes on to the checks.
bool edit_new_item() {
  for (;;) {
    const std::string amount_line = invoice_amount_line(true);
    if (edit_mask("OP-Anfügen:"_cp, item_edit_lines(amount_line)) < 0) return false;
    const char* missing = nullptr;
    if (vars::V_GETREAL(var::ma_betrag, 1) == 0) missing = "einen Betrag";
    else if (runtime::TRIM(vars::V_GET(var::ma_nr, 1)).empty()) missing = "eine Nummer";
    if (missing == nullptr) return true;
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, std::string("OP-Anfügen:\\Der Posten muß "_cp) + missing +
                                   "\\haben!\\[ENTER] Berichtigen   [ESC] Verwerfen\\");
    if (runtime::ESC_KEY()) return false;
  }
}

}  // namespace

void statement_from_menu() {
  if (customers::PICK_CUSTOMER("Kontoauszug:") != 0) return;
  CUSTOMER_STATEMENT(StatementCall::kMenu);
}

void add_item_by_hand() {
  items().CLEARVARS();
  const std::int16_t status = customers::PICK_CUSTOMER("Kunde wählen:"_cp);
  if (status == 0) {
    for (int k = 1; k <= 6; ++k) vars::V_SET(var::ma_adr, k, vars::V_GET(var::ku_adr, k));
    vars::V_SET(var::ma_kuid, 1, vars::V_GET(var::ku_id, 1));
    vars::V_SET(var::ma_anrede, 1, vars::V_GET(var::ku_anrede, 1));
    vars::V_SET(var::ma_buhaid, 1, vars::V_GET(var::ku_buha, 1));
  } else if (status != 27) {
    return;
  }
  if (!edit_new_item()) return;
  add_open_item();
}

}  // namespace app::openitems
