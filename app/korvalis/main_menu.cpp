#include "app/korvalis/korvalis.h"

#include "app/shell/shell.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app {

namespace {

// Asks whether to end the program; true for yes.
bool confirm_end() {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "KORVALIS beenden:\\Programm wirklich\\beenden (J/N)?\\");
  return runtime::CHOOSE_KEY("nNjJ") > 2;
}

}  // namespace

void main_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Programmwahl KORVALIS [2.00]:\\<1> Rechnungsmenu\\<2> Stammdatenmenu\\"
                         "<3> Artikelkartei\\<4> Kundenkartei\\<5> OP-Verwaltung\\"
                         "<6> Mailing-Programm\\<0> Programm beenden\\");
    const int choice = runtime::CHOOSE_KEY("1234560");
    switch (choice) {
      case 2:
        master_data_menu();
        break;
      case 7:
      case -1:
        if (confirm_end()) return;
        break;
      default:
        // The invoice menu, the article and customer files, the open items and the
        // mailing program join the menu as they are built; until then the key returns
        // to the menu.
        break;
    }
  }
}

void korvalis_main() {
  run_session([] {
    // The mailing working text and the invoice working set are reset here once those
    // modules exist.
    main_menu();
  });
}

}  // namespace app
