// The mask for the seller's e-invoice data; a value of the wrong form is named in a box when
// its field is left, and the field is edited again.
#include <array>
#include <string>

#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/seller_data.h"
#include "app/einvoice/seller_variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::einvoice {

namespace {

// VAT key 2 at 0 % may also be an intra-community supply (K) or reverse charge (AE).
bool category_allowed(std::string_view field, std::string_view code) {
  return code == "G" || code == "E" || code == "Z" ||
         (field == var::er_kat2.name() && (code == "K" || code == "AE"));
}

// The reason the law gives for a category, proposed when the category is chosen.
std::string_view proposed_reason(std::string_view code) {
  if (code == "K") return "Steuerfreie innergemeinschaftliche Lieferung";
  if (code == "AE") return "Steuerschuldnerschaft des Leistungsempfängers";
  return {};
}

}  // namespace

std::string seller_value_problem(std::string_view field, std::string_view value) {
  if (value.empty()) return {};
  if (field == var::er_iban.name() && !iban_valid(value)) return "Die IBAN ist falsch";
  if (field == var::er_ustid.name() && !vat_id_shape_ok(value)) return "Die USt-IdNr. ist falsch";
  if (field == var::er_email.name() && !email_shape_ok(value)) return "Die E-Mail-Adresse ist falsch";
  if (field == var::er_land.name() && !country_code_known(value)) return "Das Land ist unbekannt";
  // "DEM" keeps the documents in DM; such an installation writes no e-invoices.
  if (field == var::er_waehrung.name() && value != "DEM" && !currency_code_known(value)) return std::string("Die Währung ist unbekannt"_cp);
  if (field == var::er_kat2.name() && !category_allowed(field, value))
    return std::string("Die Kategorie muß G, E, Z, K oder AE sein"_cp);
  if (field == var::er_kat3.name() && !category_allowed(field, value))
    return std::string("Die Kategorie muß G, E oder Z sein"_cp);
  if (field == var::er_aktiv.name() && value != "J" && value != "N") return "Bitte J oder N eingeben";
  return {};
}

namespace {

class SellerMask : public masks::MASKE {
 public:
  SellerMask() : MASKE(25, 40) {}

  bool NACH_FELD() override {
    redraw_request = masks::kRedrawNone;
    const masks::MaskField& f = fields[static_cast<std::size_t>(current_field)];
    const std::string name = vars::descriptor(f.variable).name();
    const std::string value = runtime::TRIM(vars::V_GET(name, 1));
    const std::string problem = seller_value_problem(name, value);
    if (problem.empty()) {
      if (name == var::er_kat2.name() && value != category_) {
        category_ = value;
        if (const std::string_view reason = proposed_reason(value); !reason.empty()) {
          vars::V_SET(var::er_grund2, 1, cp437::from_utf8(reason));
          redraw_request = masks::kRedrawFields;
        }
      }
      return MASKE::NACH_FELD();
    }
    runtime::MESSAGE_BOX(0, 0, "E-Rechnung:\\" + problem + ":\\" + value.substr(0, 60) +
                                   std::string("\\Bitte Taste drücken!\\"_cp));
    runtime::WAIT_KEY();
    redraw_request = masks::kRedrawAll;
    next_field = current_field;
    return false;
  }

 private:
  std::string category_ = runtime::TRIM(vars::V_GET(var::er_kat2, 1));
};

}  // namespace

void seller_data_menu() {
  runtime::CLEAR_SCREEN();
  SellerMask m;
  masks::MASKE_BEGINN(m, 0, 0, "E-Rechnung:");
  static constexpr std::array kLines = {
      "",
      " Firma .......: >|er_name]< ",
      " Straße ......: >|er_strasse]< ",
      " PLZ / Ort ...: >|er_plz]< >|er_ort]< ",
      " Land ........: >|er_land]<   Währung: >|er_waehrung]< ",
      " USt-IdNr. ...: >|er_ustid]<  Steuernummer: >|er_stnr]< ",
      " Kontakt .....: >|er_kontakt]< ",
      " Telefon .....: >|er_telefon]< ",
      " E-Mail ......: >|er_email]< ",
      " IBAN ........: >|er_iban]< ",
      " BIC .........: >|er_bic]< ",
      " Kontoinhaber : >|er_inhaber]< ",
      " Kategorie für MwSt (2) mit 0 %: >|er_kat2]<  Befreiungsgrund:",
      " >|er_grund2]< ",
      " Kategorie für Rechnungsart 3 .: >|er_kat3]<  Befreiungsgrund:",
      " >|er_grund3]< ",
      " Zahlungsbedingung, wenn keine gewählt ist:",
      " >|er_bed]< ",
      // Folder and switch on lines of their own: on one line they would not fit the screen.
      " Ordner ......: >|er_ordner]< ",
      " E-Rechnungen schreiben (J/N): >|er_aktiv]< ",
      ""};
  for (const char* line : kLines) masks::MASKE_ZEILE(m, cp437::from_utf8(line));
  if (m.status == 0) masks::MASKE_EDIT(m, 1);
  if (m.status < 0) m.FEHLER_MELDEN();
  SAVE_SELLER_DATA();
}

}  // namespace app::einvoice
