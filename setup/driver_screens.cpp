#include "setup/driver_screens.h"

#include <string>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/pick_file.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "setup/driver_tables.h"
#include "setup/setup_state.h"
#include "setup/table_screen.h"
#include "setup/variables.h"
#include "vars/vars.h"

namespace setup {

namespace {

// A box on a cleared screen, acknowledged with any key.
void notice(std::string_view text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
  runtime::WAIT_KEY();
}

void show_driver_note() {
  show_text_mask("Druckertreiber bearbeiten:", {
           ""_cp,
           " Hinweis zur Verwendung von Druckertreibern:"_cp,
           ""_cp,
           " In dem folgenden Menu können Sie Druckertreiber "_cp,
           " bearbeiten oder erstellen. "_cp,
           " Damit diese Treiber vom Programm verwendet werden "_cp,
           " muß einer der folgenden Wege gewählt werden: "_cp,
           ""_cp,
           " - Sie Speichern den Treiber als DRUCKER.DTD. "_cp,
           "   Dieser Treiber wird dann für alle Druckkanäle "_cp,
           "   verwendet, bei denen kein Treiber angegeben ist "_cp,
           " - Sie Tragen den Name des Druckertreibers bei einem "_cp,
           "   Druckkanal ein. Der Treiber wird dann nur für "_cp,
           "   diesen Kanal verwendet."_cp,
           ""_cp,
       });
}

// The name of a driver file up to its ".", as the current name holds it.
std::string name_of_file(std::string_view file) {
  const std::string base(file.substr(0, file.find('.')));
  return base.substr(0, kDriverNameMax);
}

}  // namespace

void driver_screens() {
  show_driver_note();
  if (runtime::ESC_KEY()) return;
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Druckertreiber bearbeiten:\\<1> Druckertreiber laden\\"
                         "<2> Druckertreiber speichern\\<3> Steuersequenzen bearbeiten\\"
                         "<4> Zeichentabelle bearbeiten\\<5> Standardwerte setzen\\<0> Zurück\\"_cp);
    switch (runtime::CHOOSE_KEY("123450")) {
      case 1:
        load_driver();
        break;
      case 2:
        save_driver();
        break;
      case 3:
        sequence_screen();
        break;
      case 4:
        character_screen();
        break;
      case 5:
        standard_values();
        break;
      default:
        return;
    }
  }
}

void load_driver() {
  std::string chosen;
  const int status = runtime::PICK_FILE("*.dtd", chosen, "Druckerdaten:");
  if (status == 27) return;
  if (status != 0 || chosen.empty()) {
    notice("Druckertreiber laden:\\Keine Druckertreiber\\vorhanden!\\");
    return;
  }
  if (print::DR_TREIBER_LADEN(chosen) != 0) {
    // EPSONLQ is in force after a failed load.
    state().driver_name = std::string(kNoName);
    notice("Druckertreiber Laden:\\Fehler beim Laden\\der Datei!\\");
    return;
  }
  state().driver_name = name_of_file(chosen);
}

void save_driver() {
  runtime::CLEAR_SCREEN();
  vars::V_SET(var::edit_s8, 0, state().driver_name);
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, "Druckertreiber speichern:");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, " Name:>|edit_s8].DTD< ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_EDIT(m, 1);
  if (m.status == runtime::key::kEsc) return;
  if (m.status < 0) {
    m.FEHLER_MELDEN();
    return;
  }
  std::string name = runtime::TRIM(vars::V_GET(var::edit_s8, 0));
  if (name.empty()) return;
  runtime::CHECK_FILE_NAME(name);
  if (name.empty()) {
    notice("Druckertreiber speichern:\\Ungültiger Dateiname!\\Nur Buchstaben,Ziffern und\\"
           "\"-\" bzw. \"_\" erlaubt.\\"_cp);
    return;
  }
  if (print::DR_TREIBER_SPEICHERN(name + ".DTD") != 0) {
    notice("Druckertreiber speichern:\\\\Fehler beim Speichern\\der Datei!\\");
    return;
  }
  state().driver_name = name.substr(0, kDriverNameMax);
}

void standard_values() {
  if (runtime::ASKED_YES("Standardwerte setzen:\\Druckertreiber " + state().driver_name + "\\" +
                         std::string("auf Standardwerte löschen (J/N)?\\"_cp)))
    print::DR_TREIBER_LADEN("EPSONLQ");
}

}  // namespace setup
