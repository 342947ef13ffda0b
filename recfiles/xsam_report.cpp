// XSAM_REPORT: one message box naming the file, the failing operation and the problem.
#include <string>
#include <utility>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/report_box.h"
#include "recfiles/xsam.h"

namespace recfiles {

namespace {

constexpr std::pair<int, std::string_view> kMessages[] = {
    {-300, "Ungültige Satznummer:#\\"_cp},
    {-302, "Datei voll!Kein Datensatz frei.\\"},
    {-303, "Datei ist nicht offen\\"},
    {-304, "Fehler beim Schreiben in Datei:\\#\\"},
    {-305, "Fehler beim Lesen in Datei:\\#\\"},
    {-306, "Datei nur zum Lesen offen!\\"},
    {-307, "Kein aktueller Datensatz!\\"},
    {-308, "Unbenutzer Datensatz!\\"},
    {-309, "Datei ist Leer!\\"},
    {-310, "Dateianfang überschritten!\\"_cp},
    {-311, "Dateiende überschritten!\\"_cp},
    {-312, "Datei ist bereits offen!\\"},
    {-314, "Fehler beim Schließen\\der Datei!\\"_cp},
    {-315, "Fehler beim Erstellen\\der Datei!\\"},
    {-316, "Dateizugriff verweigert\\Netzwerkkonflikt oder\\Schreibschutz auf Datei\\"},
    {-317, "Datei nicht gefunden!\\#\\"},
    {-318, "Keine XSAM-Datei!\\"},
    {-319, "Datensatzzahl zu groß!\\#\\"_cp},
    {-320, "Inkompatible erneute Definition\\Datenbankvariable '#'\\"},
    {-321, "Ungültige Datei!\\Datei wurde falsch erzeugt!\\"_cp},
    {-322, "Ungültige Datenstruktur\\in Datei\\"_cp},
    {-323, "Datei ist beschädigt!\\Dieses Programm hat keine\\Zugriffsrechte zur Reorganisation!\\"_cp},
    {-324, "Datensatz nicht gefunden!\\#\\"},
    {-325, "Ungültiger Suchmodus:\\#\\"_cp},
    {-326, "Datenbankvariable nicht initialisiert:\\#\\"},
    {-327, "Zu viele Felder in Datei!\\"},
    {-328, "Speicher Voll!\\Nicht genug Heap-Speicher!\\"},
    {-329, "Leerer Suchbegriff unzulässig!\\Daten nicht gespeichert!\\"_cp},
    {-330, "Das Indexfeld muß auch im Datensatz\\enthalten sein!\\"_cp},
    {-331, "Nicht genug Filehandles!\\Wert FILES in CONFIG.SYS\\erhöhen!!!\\"_cp},
    {-332, "Funktion mit ESC abgebrochen!\\"},
    {-333, "Dateigröße falsch!\\Datei #\\ist vermutlich zerstört!\\"_cp},
    {-334, "Diskettenplatz reicht nicht\\um Datei zu erzeugen!\\"},
    {-335, "Ungültige Laufwerksbezeichnung:\\#\\"_cp},
    {-336, "Dateiobjekt nicht Initialisiert!\\"},
    {-337, "Ungültige Indexnummer #!\\"_cp},
    {-338, "Zu viele Indexe (Max. 5)!\\"},
    {-339, "Platzzuordnugstabelle zerstört\\autom. Reorganisation nicht möglich!\\"_cp},
};

}  // namespace

std::string xsam_message(int code) { return table_message(kMessages, code); }

void XSAM_REPORT(XSAM& file) {
  if (file.error_code() == 0) return;
  std::string message = xsam_message(file.error_code());
  if (message.empty()) {
    // 27 and the mask results that SELECT passes on: the mask reports its own status.
    masks::STANDARDMASKE().FEHLER_MELDEN();
    return;
  }
  show_report("Datei " + file.file_name() + " : " + file.description() + "\\Fehlerquelle:" +
                  file.error_source() + "\\",
              std::move(message), file.error_argument());
}

}  // namespace recfiles
