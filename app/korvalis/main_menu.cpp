#include "app/korvalis/korvalis.h"

#include "app/articles/articles.h"
#include "app/customers/customers.h"
#include "app/einvoice/einvoice.h"
#include "app/export/export.h"
#include "app/invoices/invoices.h"
#include "app/mailing/mailing.h"
#include "app/openitems/openitems.h"
#include "app/shell/master_data.h"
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
      case 1:
        invoices::invoice_menu();
        break;
      case 2:
        master_data_menu();
        break;
      case 3:
        articles::article_menu();
        break;
      case 4:
        customers::customer_menu();
        break;
      case 5:
        openitems::open_items_menu();
        break;
      case 6:
        mailing::mailing_menu();
        break;
      case 7:
      case -1:
        if (confirm_end()) return;
        break;
      default:
        break;
    }
  }
}

void korvalis_main() {
  run_session([] {
    einvoice::LOAD_SELLER_DATA();
    exports::register_exports();
    invoices::CLEAR_INVOICE();
    mailing::reset_working_text();
    invoices::REPORT_UNFINISHED_BOOKING();
    main_menu();
  });
}

}  // namespace app
