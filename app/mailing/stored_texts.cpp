// The texts kept in "2_TEXT.DAT": choosing, loading, saving and deleting them.
#include <string>

#include "app/mailing/dialogs.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/mailing/mailing.h"
#include "app/mailing/text_fields.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "recfiles/select.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::mailing {

namespace {

recfiles::XSAM& text_file() { return xsam_file(kTextFile); }

// Reports a file error; true when there was none.
bool file_ok() {
  recfiles::XSAM& file = text_file();
  if (file.error_code() == 0) return true;
  recfiles::XSAM_REPORT(file);
  return false;
}

}  // namespace

std::int16_t PICK_TEXT(std::string_view title) {
  vars::V_CLEAR(var::te_name);
  recfiles::XSAM& file = text_file();
  recfiles::SELECT(file, 1, std::string(title) + "\\\\ Textname: >|te_name] <\\\\",
                   "Text:\\\\ Text |te_name] vom |te_vom] \\\\ |te_betreff] \\ |te_kommentar] \\\\");
  return file.error_code();
}

void load_text() {
  if (PICK_TEXT("Text laden:") == 0) working_text_from_fields();
}

void save_text() {
  const WorkingText& text = working_text();
  if (runtime::TRIM(text.name).empty()) {
    message("Text speichern:\\Der Text muß einen Namen\\haben.\\Nicht gespeichert.\\"_cp);
    runtime::WAIT_KEY();
    return;
  }
  message("Text speichern:\\Bitte warten!\\");
  recfiles::XSAM& file = text_file();
  file.SUCHE(1, text.name);
  const std::int16_t looked_up = file.error_code();
  const bool exists = looked_up == 0;
  if (!exists && looked_up != recfiles::xsam_error::kKeyNotFound &&
      looked_up != recfiles::xsam_error::kEmpty) {
    recfiles::XSAM_REPORT(file);
    return;
  }
  if (exists && !runtime::ASKED_YES("Text speichern:\\Der Text " + text.name + "\\" +
                           std::string("existiert schon.\\Überschreiben (J/N)?\\"_cp)))
    return;

  message("Text speichern:\\Bitte warten!\\");
  working_text_to_fields();
  // A stored text is replaced in place: when the write fails, the record under this name
  // is still there instead of being deleted before the new one could be added.
  if (exists)
    file.REWRITE();
  else
    file.ADDREC();
  file_ok();
}

void delete_stored_text() {
  // Without a choice the fields hold whatever was read last: nothing may be deleted.
  if (PICK_TEXT("Text löschen:"_cp) != 0) return;
  if (masks::run_standard_mask("Text löschen:"_cp,
               {"", " Text |te_name] vom |te_vom] ", " |te_betreff] ", " |te_kommentar] ", "",
                " Diesen Text wirklich löschen (J/N)? "_cp, ""},
               masks::kShowOnly) < 0)
    return;
  if (!runtime::ANSWERED_YES()) return;
  text_file().DELREC();
  file_ok();
}

}  // namespace app::mailing
