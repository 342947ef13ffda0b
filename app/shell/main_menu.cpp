#include "app/shell/main_menu.h"

#include "app/articles/articles.h"
#include "app/customers/customers.h"
#include "app/einvoice/einvoice.h"
#include "app/invoices/invoices.h"
#include "app/mailing/mailing.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "app/shell/title_picture.h"
#include "masks/masks.h"
#include "masks/scroll_table.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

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
      case 3: articles::article_menu(); break;
      case 4: customers::customer_menu(); break;
      case 5: openitems::open_items_menu(); break;
      case 6: mailing::mailing_menu(); break;
      case 7:
      case -1:
        if (confirm_end()) return;
        break;
      default:
        break;
    }
  }
}

void init_modules() {
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  print::DRUCKER_INIT();
  vars::VARS_INIT();
  masks::MASKED2_INIT();
  recfiles::NET_IO_INIT();
  recfiles::NET_BRAM_INIT();
  recfiles::NET_XSAM_INIT();
  print::lists::LISTGEN_INIT();
  masks::SCROLLED_INIT();
}

void korvalis_main() {
  init_modules();
  SHOW_TITLE_PICTURE(kTitlePictureFile);
  runtime::RUN_MODULES("", "");
  // An error while opening the files has been shown by the file's report; the program
  // ends without the menu.
  if (!SETUP_DATA_FILES()) return;
  LOAD_MASTER_DATA();
  einvoice::LOAD_SELLER_DATA();
  invoices::CLEAR_INVOICE();
  mailing::reset_working_text();
  main_menu();
  CLOSE_DATA_FILES();
}

}  // namespace app
