// The article menu and its two list menus.
#include "app/articles/article_operations.h"
#include "app/articles/articles.h"
#include "app/shell/csv_export.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::articles {

namespace {

void screen_lists_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Artikel - Bildschirmlisten:\\<1> Artikelliste\\"
                         "<2> Inventuliste mit Bewertung\\<3> Bestellvorschlagsliste\\"
                         "<4> Artikelinfo Bildschirm\\<0> Zurück\\"_cp);
    const int choice = runtime::CHOOSE_KEY("12340");
    if (choice >= 1 && choice <= 3)
      show_list(static_cast<ListKind>(choice));
    else if (choice == 4)
      article_info();
    else
      return;
  }
}

void printer_lists_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Artikel Druckerlisten:\\<1> Artikelliste Drucker\\"
                         "<2> Inventurliste mit Bewertung\\<3> Bestellvorschlagsliste\\"
                         "<4> Export (CSV)\\<0> Zurück\\"_cp);
    const int choice = runtime::CHOOSE_KEY("12340");
    if (choice >= 1 && choice <= 3)
      print_list(static_cast<ListKind>(choice));
    else if (choice == 4)
      export_csv(xsam_file(kArticleFile), kArticleCsvFile, "Artikel exportieren:");
    else
      return;
  }
}

}  // namespace

void article_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Artikelliste KORVALIS:\\<1> Artikel anlegen\\<2> Artikel ändern\\"
                         "<3> Artikel löschen\\<4> Bildschirmlisten\\<5> Druckerlisten\\"
                         "<6> Lagerbuchung\\<0> Programmauswahl\\"_cp);
    switch (runtime::CHOOSE_KEY("1234560")) {
      case 1: enter_article(); break;
      case 2: change_article(); break;
      case 3: delete_article(); break;
      case 4: screen_lists_menu(); break;
      case 5: printer_lists_menu(); break;
      case 6: stock_booking(); break;
      default: return;  // 0 or ESC
    }
  }
}

}  // namespace app::articles
