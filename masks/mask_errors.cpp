// The messages of the mask generator and the error box.
#include <string>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace masks {

namespace {

std::string_view message_template(int status) {
  switch (status) {
    case kTooManyLines: return "Zu viele Zeilen\\in der Maske!\\";
    case kTooManyFields: return "Zu viele Felder\\in der Maske!\\";
    case kBadSequence: return "Ungültige Steuersequenz\\'#'\\"_cp;
    case kBadColour: return "Ungültige Farbnummer\\'#'\\"_cp;
    case kBadEditColours: return "Ungültige Editorfarbe\\'#'\\"_cp;
    case kUnknownVariable: return "Variable nicht definiert\\'#'\\";
    case kBadIndex: return "Ungültiger Variablenindex\\'#'\\"_cp;
    case kIndexOutOfRange: return "Index außerhalb Bereich\\'#'\\"_cp;
    case kBadWidth: return "Ungültige Breitenangabe\\'#'\\"_cp;
    case kTooWide: return "Fenster zu Breit (#)\\";
    case kTooHigh: return "Fenster zu Hoch (#)\\";
    case kBadFieldNumber: return "Ungültige Feldnummer (#)\\"_cp;
    case kNotEditable: return "Feld nicht editierbar (#)\\";
    case kNoEditableField: return "Maske nicht editierbar!\\";
    case kFileNotFound: return "Datei nicht gefunden!\\'#'\\";
    case kReadError: return "Lesefehler in Datei!\\'#'\\";
    default: return {};
  }
}

}  // namespace

std::string mask_error_message(int status, std::string_view detail) {
  std::string message(message_template(status));
  const std::size_t hash = message.find('#');
  if (hash != std::string::npos) message.replace(hash, 1, detail);
  return message;
}

void MASKE::FEHLER_MELDEN() {
  if (status >= 0) return;
  const std::string message = mask_error_message(status, error_text);
  if (message.empty()) {
    vars::V_ERRMSG(status);
    return;
  }
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Fehlermeldung:\\Maskengenerator:\\" + message +
                                 std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
  runtime::CLEAR_SCREEN();
}

}  // namespace masks
