#include "app/customers/customer_functions.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::customers {

void clear_all_turnovers() {
  if (!runtime::ASKED_YES("Kundenumsätze löschen:\\Sollen die Umsätze in der\\Kundenkartei bei "
                          "ALLEN\\Kunden gelöscht werden (J/N)?\\"_cp))
    return;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Kundenumsätze löschen:\\Bitte warten!\\"_cp);
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  // The first file error ends the run: the customers after it keep their turnover.
  for (file.FIRST(1); file.error_code() == 0; file.PLUS()) {
    vars::V_CLEAR(var::ku_umsatz);
    file.REWRITE();
    if (file.error_code() != 0) {
      recfiles::XSAM_REPORT(file);
      return;
    }
  }
}

}  // namespace app::customers
