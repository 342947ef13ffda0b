// Entry, change and deletion of a customer through the customer mask.
#include <string>
#include <string_view>

#include "app/customers/customer_functions.h"
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

// What differs between entry and change: the mask title, the label of ku_buha and the
// two messages of the checks.
struct FormTexts {
  std::string_view title;
  std::string_view short_name_line;
  std::string_view missing_search_term;
  std::string_view missing_short_name;
};

const FormTexts kEntry = {
    "Kunden eingeben:", " Kurzname    :>|ku_buha]< ",
    "Kunden eingeben:\\Der Suchbegriff muß eingegeben\\werden.\\"
    "[ENTER] Berichtigen   [ESC] Verwerfen\\"_cp,
    "Kunden eingeben:\\Der Kurzname muß eingegeben werden.\\"
    "[ENTER] berichtigen   [ESC] Verwerfen\\"_cp};

const FormTexts kChange = {
    "Kunden ändern:"_cp, " Buha-ID     :>|ku_buha]< ",
    "Kunden ändern:\\Der Suchbegriff darf nicht gelöscht\\werden.\\"
    "[ENTER] Berichtigen   [ESC] Verwerfen\\"_cp,
    "Kunden ändern:\\Der Kurzname muß vorhanden sein.\\"
    "[ENTER] berichtigen   [ESC] Verwerfen\\"_cp};

bool blank(std::string_view name) { return runtime::TRIM(vars::V_GET(name, 1)).empty(); }

void build_mask(masks::MASKE& m, const FormTexts& texts) {
  masks::MASKE_BEGINN(m, 0, 0, texts.title);
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Suchbegriff :>|ku_such]< Kundentyp: >|ku_typ]<  ID:|@ku_id] ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Adresse     :>|ku_adr[1]< ");
  for (int k = 2; k <= 6; ++k)
    masks::MASKE_ZEILE(m, std::string(15, ' ') + ">|ku_adr[" + std::to_string(k) + "]< ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Telefon     :>|ku_tel[1]< ");
  masks::MASKE_ZEILE(m, " FAX/BTX     :>|ku_tel[2]< ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Anrede      :>|ku_anrede]< ");
  masks::MASKE_ZEILE(m, texts.short_name_line);
  masks::MASKE_ZEILE(m, " Umsatz      :>|ku_umsatz]< ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Bemerkungen :>|ku_bem[1]< ");
  masks::MASKE_ZEILE(m, std::string(14, ' ') + ">|ku_bem[2]< ");
  masks::MASKE_ZEILE(m, std::string(14, ' ') + ">|ku_bem[3]< ");
  masks::MASKE_ZEILE(m, "");
}

// A failed check: true when the user wants to correct the mask, false on ESC.
bool correct_after(std::string_view message) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, message);
  return !runtime::ESC_KEY();
}

// Edits the customer mask until both checks pass; false when the user gave up. Any key
// that leaves the mask leads to the checks, ESC too.
bool edit_until_valid(const FormTexts& texts) {
  for (;;) {
    runtime::CLEAR_SCREEN();
    masks::MASKE& m = masks::STANDARDMASKE();
    build_mask(m, texts);
    if (m.status == 0) masks::MASKE_EDIT(m, 1);
    if (m.status < 0) {
      m.FEHLER_MELDEN();
      return false;
    }
    if (blank("ku_such")) {
      if (!correct_after(texts.missing_search_term)) return false;
      continue;
    }
    if (blank("ku_buha")) {
      if (!correct_after(texts.missing_short_name)) return false;
      continue;
    }
    return true;
  }
}

}  // namespace

void enter_customer() {
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  runtime::CLEAR_SCREEN();
  file.CLEARVARS();
  // The number is used up even when the entry is abandoned.
  vars::V_SET(var::ku_id, 1, NEXT_CUSTOMER_NUMBER());
  if (!edit_until_valid(kEntry)) return;
  file.ADDREC();
  recfiles::XSAM_REPORT(file);
}

void change_customer() {
  if (PICK_CUSTOMER("Kunde ändern:"_cp) != 0) return;
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  runtime::CLEAR_SCREEN();
  if (!edit_until_valid(kChange)) return;
  file.REWRITE();
  recfiles::XSAM_REPORT(file);
}

void delete_customer() {
  if (PICK_CUSTOMER("Kunde löschen:"_cp) != 0) return;
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  runtime::CLEAR_SCREEN();
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, "Kunde löschen:"_cp);
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Kunde: ");
  masks::MASKE_ZEILE(m, "");
  for (int k = 1; k <= 6; ++k) masks::MASKE_ZEILE(m, " |ku_adr[" + std::to_string(k) + "] ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Diesen Kunden wirklich löschen (J/N)? "_cp);
  masks::MASKE_ZEILE(m, "");
  if (m.status == 0) masks::MASKE_ZEIGEN(m);
  if (m.status < 0) {
    m.FEHLER_MELDEN();
    return;
  }
  if (!runtime::ANSWERED_YES()) return;
  file.DELREC();
  recfiles::XSAM_REPORT(file);
}

}  // namespace app::customers
