#include "app/invoices/archive.h"

#include <string>

#include "app/invoices/entry.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/working_set.h"
#include "app/shell/data_files.h"
#include "app/shell/record_place.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/select.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

// re_mwstyp holds the type plus this; values below it come from an older version.
constexpr int kTypeOffset = 10;
constexpr int kHighestTextNumber = 10;

recfiles::XSAM& archive() { return xsam_file(kInvoiceFile); }

// The invoice type of the record in the re_ variables, kNoType when it is none of ours.
int record_type() {
  const int v = vars::V_GETINT(var::re_mwstyp, 1);
  const int type = v >= kTypeOffset ? v - kTypeOffset : v;
  return type >= kNetInvoice && type <= kGrossWithoutVat ? type : kNoType;
}

void copy(std::string_view from, std::string_view to, int count) {
  for (int k = 1; k <= count; ++k) vars::V_SET(to, k, vars::V_GET(from, k));
}

// A payment-terms or text number as loaded: numbers above 10 select nothing.
void load_text_number(int element, std::string_view target) {
  const int n = vars::V_GETINT(var::re_sel, element);
  vars::V_SET(target, 1, n > kHighestTextNumber ? "0" : vars::V_GET(var::re_sel, element));
}

void wait_message(std::string_view text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
}

// Recomputes every line sum of an invoice from an older version; true when a line has a
// quantity without a price or a price without a quantity, whose sums the older version
// worked out differently.
bool convert_older_lines() {
  bool apart = false;
  for (int n = 1; n <= kLineCount; ++n) {
    const std::string& line = working_set().line(n);
    const double q = runtime::TEXT_TO_REAL(field_text(line, kQuantityField));
    const double p = runtime::TEXT_TO_REAL(field_text(line, kPriceField));
    if ((p == 0 && q != 0) || (q == 0 && p != 0)) apart = true;
    LINE_SUM(n);
  }
  return apart;
}

void show_conversion_notice() {
  if (!show_box("Rechnung laden:",
                {"", " Diese Rechnung wurde mit einer alten Version ", " von KORVALIS erstellt. ", "",
                 " In der Version 2.00 müssen Anzahl und Preis immer "_cp,
                 " in derselben Zeile stehen! Wird dies nicht beachtet, ",
                 " so wird die Endsumme anders als im alten Programm ", " berechnet!",
                 " (Bei Zeile ohne Anzahl wird jetzt automatisch die ",
                 " Anzahl auf 1 gesetzt, die alten Versionen suchten ",
                 " nach der Anzahl in vorhergehenden Zeilen) ", "",
                 " Bitte Rechnung sorgfältig auf richtige Summen prüfen "_cp,
                 " und eventuell abändern!"_cp,
                 ""}))
    return;
  runtime::WAIT_KEY();
}

}  // namespace

std::int16_t PICK_INVOICE(std::string_view title) {
  vars::V_CLEAR(var::re_nr);
  recfiles::SELECT(archive(), 1, std::string(title) + "\\\\ RechnungsNr: >|re_nr]< \\\\",
                   "Rechnung:\\\\ Rechnung Nr |re_nr] von |re_datum] \\\\ |re_kommentar] \\\\");
  return archive().error_code();
}

void invoice_to_record() {
  const WorkingSet& set = working_set();
  vars::V_SET(var::re_nr, 1, vars::V_GET(var::r_nr, 1));
  copy("r_adr", "re_adr", 6);
  for (int n = 1; n <= kLineCount; ++n) vars::V_SET(var::re_s, n, set.lines[static_cast<std::size_t>(n - 1)]);
  vars::V_SET(var::re_datum, 1, vars::V_GET(var::r_datum, 1));
  vars::V_SET(var::re_sel, 1, vars::V_GET(var::r_zbe, 1));
  vars::V_SET(var::re_sel, 2, vars::V_GET(var::r_tex1, 1));
  vars::V_SET(var::re_sel, 3, vars::V_GET(var::r_tex2, 1));
  vars::V_SET(var::re_rabatt, 1, vars::V_GET(var::r_rabatt, 1));
  vars::V_SET(var::re_kuid, 1, vars::V_GET(var::r_kuid, 1));
  vars::V_SET(var::re_kommentar, 1, vars::V_GET(var::r_kommentar, 1));
  vars::V_SET(var::re_mwstyp, 1, std::to_string(set.type + kTypeOffset));
  copy("r_text", "re_text", 5);
  vars::V_SET(var::re_abschlag, 1, vars::V_GET(var::r_abschlag, 1));
  vars::V_SET(var::re_leistung, 1, vars::V_GET(var::r_leistung, 1));
  vars::V_SET(var::re_bestellnr, 1, vars::V_GET(var::r_bestellnr, 1));
}

bool record_to_invoice() {
  WorkingSet& set = working_set();
  vars::V_SET(var::r_nr, 1, vars::V_GET(var::re_nr, 1));
  copy("re_adr", "r_adr", 6);
  for (int n = 1; n <= kLineCount; ++n) {
    std::string line = vars::V_GET(var::re_s, n);
    line.resize(kLineWidth, ' ');
    set.line(n) = line;
  }
  vars::V_SET(var::r_datum, 1, vars::V_GET(var::re_datum, 1));
  load_text_number(1, "r_zbe");
  load_text_number(2, "r_tex1");
  load_text_number(3, "r_tex2");
  vars::V_SET(var::r_rabatt, 1, vars::V_GET(var::re_rabatt, 1));
  vars::V_SET(var::r_kuid, 1, vars::V_GET(var::re_kuid, 1));
  vars::V_SET(var::r_kommentar, 1, vars::V_GET(var::re_kommentar, 1));
  copy("re_text", "r_text", 5);
  vars::V_SET(var::r_abschlag, 1, vars::V_GET(var::re_abschlag, 1));
  vars::V_SET(var::r_leistung, 1, vars::V_GET(var::re_leistung, 1));
  vars::V_SET(var::r_bestellnr, 1, vars::V_GET(var::re_bestellnr, 1));

  // A type this version does not know is asked again before the next header or print.
  set.type = static_cast<std::int16_t>(record_type());
  set.lines_unkept = false;
  return vars::V_GETINT(var::re_mwstyp, 1) < kTypeOffset && convert_older_lines();
}

ArchivedInvoice archived_invoice(std::string_view number) {
  recfiles::XSAM& file = archive();
  KeptRecordPlace kept(file);
  ArchivedInvoice out;
  file.SUCHE(1, number);
  if (file.error_code() != 0 || vars::V_GET(var::re_nr, 1) != vars::V_PAD(number, 8)) return out;
  out.found = true;
  out.type = record_type();
  out.customer = vars::V_GET(var::re_kuid, 1);
  return out;
}

void save_invoice() {
  if (all_blank(vars::V_GET(var::r_nr, 1))) {
    wait_message("Rechnung speichern:\\Die Rechnung muß eine Nummer\\haben.\\Nicht gespeichert.\\"_cp);
    runtime::WAIT_KEY();
    return;
  }
  recfiles::XSAM& file = archive();
  wait_message("Rechnung speichern:\\Bitte warten!\\");
  file.SUCHE(1, vars::V_GET(var::r_nr, 1));
  const int found = file.error_code();
  if (found != 0 && found != recfiles::xsam_error::kKeyNotFound && found != recfiles::xsam_error::kEmpty) {
    recfiles::XSAM_REPORT(file);
    return;
  }
  if (found == 0) {
    wait_message("Rechnung speichern:\\Die Rechnung " + vars::V_GET(var::r_nr, 1) +
                 std::string("\\existiert schon.\\Überschreiben (J/N)?\\"_cp));
    if (!runtime::ANSWERED_YES()) return;
  }
  wait_message("Rechnung speichern:\\Bitte warten!\\");
  file.CLEARVARS();
  invoice_to_record();
  // An existing invoice is replaced where it stands: when the write fails, the archived
  // one is still there.
  if (found == 0)
    file.REWRITE();
  else
    file.ADDREC();
  if (file.error_code() == 0) working_set().lines_unkept = false;
  recfiles::XSAM_REPORT(file);
}

void load_invoice() {
  if (PICK_INVOICE("Rechnung laden:") != 0) return;
  if (record_to_invoice()) show_conversion_notice();
}

void delete_invoice() {
  // Only a chosen invoice: after ESC the variables still hold whatever was read last.
  if (PICK_INVOICE("Rechnung löschen:"_cp) != 0) return;
  if (!show_box("Rechnung löschen:"_cp, {"", " Die Rechnung |re_nr] ", " |re_kommentar] ", "",
                                          " wirklich löschen (J/N)? "_cp, ""}))
    return;
  if (!runtime::ANSWERED_YES()) return;
  recfiles::XSAM& file = archive();
  file.DELREC();
  recfiles::XSAM_REPORT(file);
}

void archive_menu() {
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Rechnungsablage:\\<1> Rechnung speichern\\<2> Rechnung laden\\"
                         "<3> Rechnung löschen\\<4> Inhaltsverzeichnis\\"
                         "<5> Inhaltsverzeichnis Drucker\\<0> Zurück\\"_cp);
    switch (runtime::CHOOSE_KEY("123450")) {
      case 1:
        save_invoice();
        break;
      case 2:
        load_invoice();
        break;
      case 3:
        delete_invoice();
        break;
      case 4:
        show_directory();
        break;
      case 5:
        print_directory();
        break;
      default:
        return;
    }
  }
}

}  // namespace app::invoices
