// The mailing menu, the entry of a text's name and dates, and the clearing of the working
// text.
#include "app/mailing/dialogs.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/mailing/mailing.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::mailing {

void enter_text() {
  WorkingText& text = working_text();
  vars::V_SET(var::edit_08, 1, text.name);
  vars::V_SET(var::edit_datum, 1, text.date);
  vars::V_SET(var::edit_40, 1, text.comment);
  vars::V_SET(var::edit_40, 2, text.subject);

  const int status = masks::run_standard_mask(
      "Text eingeben:",
      {"", " Name: >|edit_08]<  Erstellt am >|edit_datum]< ", "", " Kommentar: >|edit_40[1]< ", "",
       " Betreff  : >|edit_40[2]< ", ""},
      1);

  // What was typed is kept, also when the mask was left with ESC.
  text.name = vars::V_GET(var::edit_08, 1);
  text.date = vars::V_GET(var::edit_datum, 1);
  text.comment = vars::V_GET(var::edit_40, 1);
  text.subject = vars::V_GET(var::edit_40, 2);
  if (status == runtime::key::kEsc || status < 0) return;
  edit_text_lines("Mailing-Programm - Text eingeben:");
}

void clear_working_text() {
  if (runtime::ASKED_YES("Neuer Text:\\Den Text im Arbeitsspeicher\\wirklich löschen (J/N)?\\"_cp))
    reset_working_text();
}

void mailing_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Mailing-Programm:\\<1> Text eingeben\\<2> Text laden\\"
                         "<3> Text speichern\\<4> Text drucken\\<5> Text löschen (Speicher)\\"
                         "<6> Text löschen (Disk)\\<7> Serienbrief (alle)\\"
                         "<8> Serienbrief (1 Kunde)\\<0> Programmauswahl\\"_cp);
    switch (runtime::CHOOSE_KEY("123456780")) {
      case 1: enter_text(); break;
      case 2: load_text(); break;
      case 3: save_text(); break;
      case 4: print_to_typed_address(); break;
      case 5: clear_working_text(); break;
      case 6: delete_stored_text(); break;
      case 7: serial_letter_all(); break;
      case 8: letter_to_one_customer(); break;
      default: return;  // 0 or ESC
    }
  }
}

}  // namespace app::mailing
