// The report of an indexed file: one message box naming the file, the failing operation
// and the problem.
#include <string>
#include <utility>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/screen/report_box.h"
#include "recfiles/screen/screen.h"
#include "recfiles/xsam.h"

namespace recfiles {

namespace {

namespace e = xsam_error;

// Each text is a run of box lines, each closed by a backslash, and '#' marks where the error
// argument goes. With argument 0, "Ungültige Satznummer:#\" becomes the line "Ungültige
// Satznummer:0", while "\#\" gives the argument a line of its own. Texts with umlauts or ß need
// the _cp suffix, because the screen works in code page 437.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {e::kBadSlot, "Ungültige Satznummer:#\\"_cp},
    {e::kFileFull, "Datei voll!Kein Datensatz frei.\\"},
    {e::kNotOpen, "Datei ist nicht offen\\"},
    {e::kWrite, "Fehler beim Schreiben in Datei:\\#\\"},
    {e::kRead, "Fehler beim Lesen in Datei:\\#\\"},
    {e::kReadOnly, "Datei nur zum Lesen offen!\\"},
    {e::kNoCurrent, "Kein aktueller Datensatz!\\"},
    {e::kUnusedSlot, "Unbenutzer Datensatz!\\"},
    {e::kEmpty, "Datei ist Leer!\\"},
    {e::kBeforeStart, "Dateianfang überschritten!\\"_cp},
    {e::kPastEnd, "Dateiende überschritten!\\"_cp},
    {e::kAlreadyOpen, "Datei ist bereits offen!\\"},
    {e::kClose, "Fehler beim Schließen\\der Datei!\\"_cp},
    {e::kCreate, "Fehler beim Erstellen\\der Datei!\\"},
    {e::kDenied, "Dateizugriff verweigert\\Netzwerkkonflikt oder\\Schreibschutz auf Datei\\"},
    {e::kNotFound, "Datei nicht gefunden!\\#\\"},
    {e::kNotXsam, "Keine XSAM-Datei!\\"},
    {e::kTooManyRecords, "Datensatzzahl zu groß!\\#\\"_cp},
    {e::kIncompatible, "Inkompatible erneute Definition\\Datenbankvariable '#'\\"},
    {e::kUnfinished, "Ungültige Datei!\\Datei wurde falsch erzeugt!\\"_cp},
    {e::kBadStructure, "Ungültige Datenstruktur\\in Datei\\"_cp},
    {e::kNoReorganisationRights, "Datei ist beschädigt!\\Dieses Programm hat keine\\Zugriffsrechte zur Reorganisation!\\"_cp},
    {e::kKeyNotFound, "Datensatz nicht gefunden!\\#\\"},
    {e::kBadMode, "Ungültiger Suchmodus:\\#\\"_cp},
    {e::kNotDeclared, "Datenbankvariable nicht initialisiert:\\#\\"},
    {e::kTooManyFields, "Zu viele Felder in Datei!\\"},
    {e::kNoMemory, "Speicher Voll!\\Nicht genug Heap-Speicher!\\"},
    {e::kBlankKey, "Leerer Suchbegriff unzulässig!\\Daten nicht gespeichert!\\"_cp},
    {e::kKeyNotField, "Das Indexfeld muß auch im Datensatz\\enthalten sein!\\"_cp},
    {e::kNoHandles, "Nicht genug Filehandles!\\Wert FILES in CONFIG.SYS\\erhöhen!!!\\"_cp},
    {e::kEscape, "Funktion mit ESC abgebrochen!\\"},
    {e::kBadSize, "Dateigröße falsch!\\Datei #\\ist vermutlich zerstört!\\"_cp},
    {e::kNoSpace, "Diskettenplatz reicht nicht\\um Datei zu erzeugen!\\"},
    {e::kBadDrive, "Ungültige Laufwerksbezeichnung:\\#\\"_cp},
    {e::kNotInitialised, "Dateiobjekt nicht Initialisiert!\\"},
    {e::kBadIndex, "Ungültige Indexnummer #!\\"_cp},
    {e::kTooManyIndexes, "Zu viele Indexe (Max. 5)!\\"},
    {e::kBadLayout, "Platzzuordnugstabelle zerstört\\autom. Reorganisation nicht möglich!\\"_cp},
    {e::kChanged, kChangedFileMessage},
};

}  // namespace

// The empty result for an unlisted code matters: show_xsam_report takes it as the sign that the
// mask has to report.
std::string xsam_message(int code) { return table_message(kMessages, code); }

void show_xsam_report(XSAM& file) {
  // Success returns before anything is drawn or a key is awaited, so callers may report without
  // testing the code first.
  if (file.error_code() == 0) return;
  // A copy, since ADDREC running out of disk space gets another text. From any other source
  // kNoSpace keeps the table's text about creating a file.
  std::string message = xsam_message(file.error_code());
  // A full file that the disk has no room to enlarge.
  if (file.error_code() == e::kNoSpace && file.error_source() == "ADDREC")
    message = "Festplatte voll!\\Kein Platz, um die volle Datei\\# zu erweitern.\\";
  // The mask reports from its own status, not from the code stored in the file object.
  // STANDARDMASKE must therefore still hold the failed dialog's state when the report is called.
  if (message.empty()) {
    // 27 and the mask results that SELECT passes on: the mask reports its own status.
    masks::STANDARDMASKE().FEHLER_MELDEN();
    return;
  }
  // Title and source form the first two box lines, for example "Datei R.DAT : Probe" and
  // "Fehlerquelle:READSATZ". The argument travels separately to fill the '#', and the file's error
  // state is only read.
  show_report("Datei " + file.file_name() + " : " + file.description() + "\\Fehlerquelle:" +
                  file.error_source() + "\\",
              std::move(message), file.error_argument());
}

}  // namespace recfiles
