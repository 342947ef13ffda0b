// BRAM_REPORT: the message box for a block file's error state.
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "recfiles/bram.h"
#include "recfiles/report_box.h"
#include "vars/vars.h"

namespace recfiles {

namespace {

constexpr std::pair<int, std::string_view> kMessages[] = {
    {-300, "Ungültige Satznummer:\\#\\"_cp},
    {-303, "Datei ist nicht offen\\"},
    {-304, "Fehler beim Schreiben in Datei:\\#\\"},
    {-305, "Fehler beim Lesen in Datei:\\#\\"},
    {-306, "Datei nur zum Lesen offen!\\"},
    {-307, "Kein aktueller Datensatz!\\"},
    {-310, "Dateianfang überschritten!\\"_cp},
    {-311, "Dateiende überschritten!\\"_cp},
    {-312, "Datei ist bereits offen!\\"},
    {-314, "Fehler beim Schließen\\der Datei!\\"_cp},
    {-315, "Fehler beim Erstellen\\der Datei!\\"},
    {-316, "Dateizugriff verweigert\\Netzwerkkonflikt oder\\Schreibschutz auf Datei\\"},
    {-317, "Datei nicht gefunden!\\#\\"},
    {-318, "Keine BRAM-Datei!\\"},
    {-319, "Datensatzzahl zu groß!\\#\\"_cp},
    {-320, "Inkompatible erneute Definition\\Datenbankvariable '#'\\"},
    {-322, "Ungültige Datenstruktur\\in Datei\\"_cp},
    {-326, "Datenbankvariable nicht initialisiert:\\#\\"},
    {-327, "Zu viele Felder in Datei!\\"},
    {-331, "Nicht genug Filehandles!\\Wert FILES in CONFIG.SYS\\erhöhen!!!\\"_cp},
    {-332, "Funktion mit ESC abgebrochen!\\"},
    {-333, "Dateigröße falsch!\\Datei\\#\\ist vermutlich zerstört!\\"_cp},
    {-334, "Diskettenplatz reicht nicht\\um Datei zu erzeugen!\\"},
    {-335, "Ungültige Laufwerksbezeichnung:\\#\\"_cp},
    {-336, "Dateiobjekt nicht Initialisiert!\\"},
};

}  // namespace

std::string bram_message(int code) { return table_message(kMessages, code); }

void BRAM_REPORT(BRAM& b) {
  if (b.error_code == 0) return;
  std::string message = bram_message(b.error_code);
  if (message.empty()) return vars::V_ERRMSG(b.error_code);
  show_report("Datei " + b.file_name + " : " + b.description + "\\", std::move(message),
              b.error_argument);
}

}  // namespace recfiles
