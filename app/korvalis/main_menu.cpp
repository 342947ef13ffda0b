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
#include "app/shell/variables.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app {

namespace {

// Asks whether to end the program; true for yes. Lines of the working invoice that were
// neither booked nor archived since they changed would be lost: the question says so.
bool confirm_end() {
  runtime::CLEAR_SCREEN();
  if (invoices::has_unkept_lines()) {
    const std::string number = runtime::TRIM(vars::V_GET(var::r_nr, 1));
    const std::string invoice = number.empty() ? "Die Rechnung" : "Die Rechnung " + number;
    runtime::MESSAGE_BOX(0, 0, "KORVALIS beenden:\\" + invoice +
                                   " ist weder gebucht noch abgelegt.\\Trotzdem beenden (J/N)?\\");
  } else {
    runtime::MESSAGE_BOX(0, 0, "KORVALIS beenden:\\Programm wirklich\\beenden (J/N)?\\");
  }
  return runtime::ANSWERED_YES();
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
  run_session(
      [] {
        set_master_data_item('8', std::string("<8> E-Rechnung"), einvoice::seller_data_menu);
        exports::register_exports();
        invoices::CLEAR_INVOICE();
        mailing::reset_working_text();
        invoices::REPORT_UNFINISHED_BOOKING();
        main_menu();
      },
      // The seller's data come first: their currency (which loading them sets) decides the
      // master data's VAT rates.
      einvoice::LOAD_SELLER_DATA);
}

}  // namespace app
