// The OP menu and its three sub-menus.
#include <string>

#include "app/openitems/lists.h"
#include "app/shell/csv_export.h"
#include "app/shell/data_files.h"
#include "app/openitems/openitems.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::openitems {

namespace {

// A menu box; the 1-based position of the key in keys, -1 for ESC.
int choose(std::string_view text, std::string_view keys) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
  return runtime::CHOOSE_KEY(keys);
}

void screen_lists() {
  for (;;) {
    switch (choose("OP - Bildschirmlisten:\\<1> OP-Liste nach Nummer\\<2> Kontoauszug Kunde\\"
                   "<3> OP-Übersicht\\<4> Rechnungsausgangsbuch\\<0> Zurück\\"_cp,
                   "12340")) {
      case 1: show_items_by_number(); break;
      case 2: statement_from_menu(); break;
      case 3: show_overview(); break;
      case 4: show_journal(); break;
      default: return;
    }
  }
}

void printer_lists() {
  for (;;) {
    const bool with_export = static_cast<bool>(journal_export().run);
    const std::string text =
        std::string("OP - Druckerlisten:\\<1> OP-Liste nach Nummer\\<2> Rechnungsausgangsbuch\\") +
        std::string(with_export ? "<3> Export für Steuerberater\\"_cp : std::string_view()) +
        "<4> Export (CSV)\\" + std::string("<0> Zurück\\"_cp);
    // The keys keep their meaning whether item 3 is offered or not.
    const std::string_view keys = with_export ? "12340" : "1240";
    const int choice = choose(text, keys);
    const char key = choice >= 1 ? keys[static_cast<std::size_t>(choice - 1)] : '0';
    switch (key) {
      case '1': print_items_by_number(); break;
      case '2': print_journal(); break;
      case '3': journal_export().run(); break;
      case '4': export_csv(xsam_file(kOpenItemFile), kOpenItemCsvFile, "OP exportieren:"); break;
      default: return;
    }
  }
}

void maintenance() {
  for (;;) {
    switch (choose("OP - Datenpflege\\<1> OP anfügen\\<2> OP ändern\\<3> OP löschen\\<0> Zurück\\"_cp,
                   "1230")) {
      case 1: add_item_by_hand(); break;
      case 2: change_item(); break;
      case 3: delete_item(); break;
      default: return;
    }
  }
}

}  // namespace

void open_items_menu() {
  for (;;) {
    switch (choose("OP-Verwaltung:\\<1> Bildschirmlisten\\<2> Druckerlisten\\<3> Mahnungen drucken\\"
                   "<4> Bezahlung eingeben\\<5> OP-Datenpflege\\<6> Mahntexte bearbeiten\\"
                   "<0> Zurück\\"_cp,
                   "1234560")) {
      case 1: screen_lists(); break;
      case 2: printer_lists(); break;
      case 3: dunning_run(); break;
      case 4: enter_payment(); break;
      case 5: maintenance(); break;
      case 6: dunning_texts_editor(); break;
      default: return;
    }
  }
}

}  // namespace app::openitems
