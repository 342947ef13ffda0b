// The common list of result codes: the last resort of every error report, so that a code
// reaches the user in the same words wherever it arises.
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace vars {

namespace {

// The message of a listed code; empty for any other.
std::string_view listed_text(int code) {
  switch (code) {
    case 27: return "Programmfunktion abgebrochen\\durch ESC oder Fehleingabe.";
    case -1: return "Datensatz nicht eingefügt!\\Datei ist voll."_cp;
    case -2: return "Datensatz nicht gefunden!\\Satz nicht vorhanden.";
    case -4: return "Dateizeiger undefiniert!\\Zugriff nicht möglich."_cp;
    case -5: return "Datensatz nicht gefunden!\\Dateiende erreicht.";
    case -8: return "Datensatz nicht gefunden!\\Die Datei ist leer.";
    case -9: return "Fehler beim Schließen der Datei!\\Datei nicht vorhanden!\\Vermutlich falsche Diskette.\\"_cp;
    case -10: return "Fehler beim Dateizugriff!\\Datei nicht vorhanden!\\Vermutlich falsche Diskette.\\";
    case -11: return "Fehler beim Öffnen der Datei!\\Ungültiges Dateiformat!\\"_cp;
    case -12: return "Hinweis:\\Fehlende Datei wurde neu erzeugt!\\";
    case -14: return "Fehler beim Dateizugriff.\\Ungültige Satznummer.\\"_cp;
    case -15: return "Ungültiger Zugriff:\\Datei ist nicht offen.\\"_cp;
    case -16: return "Ungültiger Zugriff:\\Datei ist bereits offen.\\"_cp;
    case -17: return "Fehler beim Dateizugriff:\\Schreibfehler in Datei.\\";
    case -18: return "Fehler beim Dateizugriff:\\Lesefehler in Datei.\\";
    case -19: return "Fehler beim schließen der Datei.\\"_cp;
    case -20: return "Fehler beim Dateizugriff:\\Datei nicht vorhanden.\\";
    case -21: return "Fehler beim Dateizugriff:\\Index zerstört!\\"_cp;
    case -30: return "Warnung beim Öffnen der Datei:\\Feldnamen weichen ab.\\"_cp;
    case -31: return "Fehler beim Öffnen der Datei:\\Abweichende Feldtypen.\\"_cp;
    case -32: return "Fehler beim Öffnen der Datei:\\Abweichende Satzlänge.\\"_cp;
    case -99: return "Not implemented:\\Die gewünschte Funktion kann\\nicht/nicht so ausgeführt werden.\\"_cp;
    default: return {};
  }
}

}  // namespace

std::string error_text(int code) {
  const std::string_view listed = listed_text(code);
  if (!listed.empty()) return std::string(listed);
  // Nothing between the number and the rest: the text has always read this way.
  return std::string("Ein nicht näher definierter\\Fehler Nr. "_cp) + std::to_string(code) +
         "ist aufgetreten!\\";
}

void V_ERRMSG(int code) {
  if (code == 0) return;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Fehlermeldung:\\" + error_text(code) +
                                 std::string("\\Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
  runtime::CLEAR_SCREEN();
}

}  // namespace vars
