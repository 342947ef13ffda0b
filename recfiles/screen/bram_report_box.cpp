// The report of a block file: the message box for its error state.
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "recfiles/bram.h"
#include "recfiles/screen/report_box.h"
#include "recfiles/screen/screen.h"
#include "recfiles/xsam.h"
#include "vars/vars.h"

namespace recfiles {

namespace {

namespace e = xsam_error;

// A backslash ends each display line, and a '#' marks where show_report puts error_argument; only
// the first '#' is replaced, so a text can carry one argument at most. Texts with umlauts or ß
// need the _cp suffix, which turns them into the code page 437 bytes the screen uses.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {e::kBadSlot, "Ungültige Satznummer:\\#\\"_cp},
    {e::kNotOpen, "Datei ist nicht offen\\"},
    {e::kWrite, "Fehler beim Schreiben in Datei:\\#\\"},
    {e::kRead, "Fehler beim Lesen in Datei:\\#\\"},
    {e::kReadOnly, "Datei nur zum Lesen offen!\\"},
    {e::kNoCurrent, "Kein aktueller Datensatz!\\"},
    {e::kBeforeStart, "Dateianfang überschritten!\\"_cp},
    {e::kPastEnd, "Dateiende überschritten!\\"_cp},
    {e::kAlreadyOpen, "Datei ist bereits offen!\\"},
    {e::kClose, "Fehler beim Schließen\\der Datei!\\"_cp},
    {e::kCreate, "Fehler beim Erstellen\\der Datei!\\"},
    {e::kDenied, "Dateizugriff verweigert\\Netzwerkkonflikt oder\\Schreibschutz auf Datei\\"},
    {e::kNotFound, "Datei nicht gefunden!\\#\\"},
    {e::kNotBram, "Keine BRAM-Datei!\\"},
    {e::kTooManyRecords, "Datensatzzahl zu groß!\\#\\"_cp},
    {e::kIncompatible, "Inkompatible erneute Definition\\Datenbankvariable '#'\\"},
    {e::kBadStructure, "Ungültige Datenstruktur\\in Datei\\"_cp},
    {e::kNotDeclared, "Datenbankvariable nicht initialisiert:\\#\\"},
    {e::kTooManyFields, "Zu viele Felder in Datei!\\"},
    {e::kNoHandles, "Nicht genug Filehandles!\\Wert FILES in CONFIG.SYS\\erhöhen!!!\\"_cp},
    {e::kEscape, "Funktion mit ESC abgebrochen!\\"},
    {e::kBadSize, "Dateigröße falsch!\\Datei\\#\\ist vermutlich zerstört!\\"_cp},
    {e::kNoSpace, "Diskettenplatz reicht nicht\\um Datei zu erzeugen!\\"},
    {e::kBadDrive, "Ungültige Laufwerksbezeichnung:\\#\\"_cp},
    {e::kNotInitialised, "Dateiobjekt nicht Initialisiert!\\"},
    {e::kChanged, kChangedFileMessage},
};

}  // namespace

// A code without a row gives an empty string, which show_bram_report takes as the sign to fall
// back, so no row may have an empty text.
std::string bram_message(int code) { return table_message(kMessages, code); }

void show_bram_report(BRAM& b) {
  if (b.error_code == 0) return;
  std::string message = bram_message(b.error_code);
  // Codes outside the table go to the general message routine, which gets the number alone,
  // without file name or argument.
  if (message.empty()) return vars::V_ERRMSG(b.error_code);
  // The closing backslash puts the message on its own line: file B.DAT described as Probe gives
  // "Datei B.DAT : Probe\" ahead of the text.
  show_report("Datei " + b.file_name + " : " + b.description + "\\", std::move(message),
              b.error_argument);
}

}  // namespace recfiles
