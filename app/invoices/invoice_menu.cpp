#include "app/invoices/invoices.h"

#include "app/articles/articles.h"
#include "app/invoices/archive.h"
#include "app/invoices/entry.h"
#include "app/invoices/line_editor.h"
#include "app/invoices/printing.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace app::invoices {

bool show_box(std::string_view title, std::initializer_list<std::string_view> lines) {
  return masks::run_standard_mask(title, lines, masks::kShowOnly) >= 0;
}

void new_invoice() {
  if (!runtime::ASKED_YES("Neue Rechnung:\\Arbeitsspeicher wirklich\\löschen (J/N)?\\"_cp)) return;
  if (const std::string last = CLEAR_INVOICE(); !last.empty()) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, std::string("Nächste Rechnung:\\Nach der Nummer "_cp) + last +
                                   std::string("\\folgt keine mit 8 Zeichen.\\Bitte eine neue Nummer eingeben!\\"_cp));
    runtime::WAIT_KEY();
  }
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
