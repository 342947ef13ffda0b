#include "app/invoices/invoices.h"

#include "app/articles/articles.h"
#include "app/invoices/archive.h"
#include "app/invoices/entry.h"
#include "app/invoices/line_editor.h"
#include "app/invoices/printing.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::invoices {

void new_invoice() {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Neue Rechnung:\\Arbeitsspeicher wirklich\\löschen (J/N)?\\"_cp);
  if (runtime::CHOOSE_KEY("nNjJ") > 2) CLEAR_INVOICE();
}

void invoice_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Rechnungseingabe - Hauptmenu:\\<1> Empfänger eingeben\\"
                         "<2> Rechnung eingeben\\<3> Druckprogramme\\<4> Nächste Rechnung\\"
                         "<5> Rechnungsablage\\<0> Programmauswahl\\"_cp);
    switch (runtime::CHOOSE_KEY("123450")) {
      case 1:
        enter_recipient();
        break;
      case 2:
        if (edit_header()) edit_lines(articles::FIND_ARTICLE);
        break;
      case 3:
        print_menu();
        break;
      case 4:
        new_invoice();
        break;
      case 5:
        archive_menu();
        break;
      default:  // 0 or ESC
        return;
    }
  }
}

}  // namespace app::invoices
