// The menus of the customer file.
#include "app/customers/customer_functions.h"
#include "app/customers/customers.h"
#include "app/shell/csv_export.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::customers {

namespace {

void screen_lists_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Kunden Bildschirmlisten:\\<1> Kundenliste Bildschirm\\"
                         "<2> Umsatzliste Bildschirm\\<3> Kundeninfo Bildschirm\\<0> Zurück\\"_cp);
    switch (runtime::CHOOSE_KEY("1230")) {
      case 1:
        screen_customer_list();
        break;
      case 2:
        screen_turnover_list();
        break;
      case 3:
        customer_information();
        break;
      default:
        return;
    }
  }
}

void printer_lists_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Kunden Druckerlisten:\\<1> Kundenliste Drucker\\<2> Umsatzliste Drucker\\"
                         "<3> Etiketten für 1 Kunde\\<4> Kundenetiketten\\<5> Export (CSV)\\"
                         "<0> Zurück\\"_cp);
    switch (runtime::CHOOSE_KEY("123450")) {
      case 1:
        printed_customer_list();
        break;
      case 2:
        printed_turnover_list();
        break;
      case 3:
        labels_for_one_customer();
        break;
      case 4:
        labels_for_many_customers();
        break;
      case 5:
        export_csv(xsam_file(kCustomerFile), kCustomerCsvFile, "Kunden exportieren:");
        break;
      default:
        return;
    }
  }
}

}  // namespace

void customer_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Kundenkartei KORVALIS:\\<1> Kunde eingeben\\<2> Kunde ändern\\"
                         "<3> Kunde löschen\\<4> Bildschirmlisten\\<5> Druckerlisten\\"
                         "<0> Zurück\\"_cp);
    switch (runtime::CHOOSE_KEY("123450")) {
      case 1:
        enter_customer();
        break;
      case 2:
        change_customer();
        break;
      case 3:
        delete_customer();
        break;
      case 4:
        screen_lists_menu();
        break;
      case 5:
        printer_lists_menu();
        break;
      default:
        return;
    }
  }
}

}  // namespace app::customers
