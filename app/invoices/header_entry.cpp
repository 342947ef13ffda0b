// Header entry: the invoice type, asked once until the working set is cleared, and the
// header mask, whose explanations of the payment terms and closing texts follow the
// numbers as they are typed.
#include <memory>
#include <string>
#include <string_view>

#include "app/invoices/entry.h"
#include "app/invoices/invoice_line.h"
#include "app/einvoice/supply_time.h"
#include "app/invoices/working_set.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

// A number field of the header and the master-data texts it selects.
struct Explained {
  vars::Var number;
  vars::Var texts;
  int explanation;  // element of meh_text
};
constexpr Explained kExplained[] = {
    {var::r_zbe, var::st_bed, 1}, {var::r_tex1, var::st_tex, 2}, {var::r_tex2, var::st_tex, 3}};

constexpr int kTextCount = 10;
// The mask's field of the time of supply (numbered from 1, after the date).
constexpr int kSupplyField = 2;

void explain(const Explained& e) {
  if (vars::V_GETINT(e.number, 1) > kTextCount) vars::V_SET(e.number, 1, "0");
  vars::V_SET(var::meh_text, e.explanation, chosen_text(e.number, e.texts).value_or(""));
}

class HeaderMask : public masks::MASKE {
 public:
  using MASKE::MASKE;

  bool NACH_FELD() override {
    const masks::MaskField& f = fields[static_cast<std::size_t>(current_field)];
    for (const Explained& e : kExplained) {
      if (f.variable != vars::FIND_DESCNR(e.number.name())) continue;
      explain(e);
      redraw_request = masks::kRedrawFields;
    }
    return MASKE::NACH_FELD();
  }
};

constexpr std::string_view kHeaderLines[] = {
    "",
    " Datum ...........: >|r_datum]< ",
    " Leistungsdatum ..: >|r_leistung]< ",
    " Bestellnummer ...: >|r_bestellnr]< ",
    " Kommentarzeile ..: >|r_kommentar]< ",
    " Rechnungsnummer .: >|r_nr]< ",
    " Rabatt ..........: >|r_rabatt]< ",
    " Abschlagszahlung : >|r_abschlag]< ",
    " Zahlungsbedingung: >|r_zbe]<:|@meh_text[1] ",
    " Textzeile1(unten): >|r_tex1]<:|@meh_text[2] ",
    " Textzeile2(unten): >|r_tex2]<:|@meh_text[3] ",
    "",
    " Text oben:",
    " >|r_text[1]< ",
    " >|r_text[2]< ",
    " >|r_text[3]< ",
    " >|r_text[4]< ",
    " >|r_text[5]< ",
    "",
};

}  // namespace

bool choose_type() {
  WorkingSet& set = working_set();
  if (set.type != kNoType) return true;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Rechnungstyp festlegen:\\<1> Nettorechnung (zzgl. MwSt.)\\"
                       "<2> Bruttorechnung (incl. MwSt.)\\<3> Bruttorechnung (ohne MwSt.)\\"
                       "<0> Zurück\\"_cp);
  const int choice = runtime::CHOOSE_KEY("1230");
  if (choice < 1 || choice > 3) return false;
  set.type = static_cast<std::int16_t>(choice);
  return true;
}

bool edit_header() {
  if (!choose_type()) return false;
  for (const Explained& e : kExplained) explain(e);
  auto mask = masks::MASKE_NEU<HeaderMask>(25, 20);
  int start = 0;
  for (;;) {
    runtime::CLEAR_SCREEN();
    masks::MASKE_BEGINN(*mask, 0, 0, "Rechnungskopf eingeben:");
    for (std::string_view line : kHeaderLines) masks::MASKE_ZEILE(*mask, line);
    if (mask->status == 0) masks::MASKE_EDIT(*mask, start);
    if (mask->status < 0) {
      mask->FEHLER_MELDEN();
      return false;
    }
    if (einvoice::supply_time(vars::V_GET(var::r_leistung, 1))) break;
    // A time of supply that is no date: corrected in the mask, or dropped.
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Leistungsdatum:\\Bitte TT.MM.JJ oder\\TT.MM.JJ-TT.MM.JJ eingeben!\\"
                         "[ENTER] Berichtigen   [ESC] Verwerfen\\");
    if (runtime::ESC_KEY()) {
      vars::V_CLEAR(var::r_leistung);
      break;
    }
    start = kSupplyField;
  }
  return mask->status != runtime::key::kEsc;
}

}  // namespace app::invoices
