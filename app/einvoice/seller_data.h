// The seller's data for e-invoices, kept in "2_EREC.DAT": a text file of 22 lines (CR LF),
// the header line and then one value per line, read into the er_ variables.
#pragma once

#include <string_view>

#include "app/einvoice/seller_variables.h"

namespace app::einvoice {

inline constexpr std::string_view kSellerDataFile = "2_EREC.DAT";
inline constexpr std::string_view kSellerDataHeader = "KORV+ E-Rechnung";

// The er_ variables in file order (lines 2 to 22).
inline constexpr vars::Var kSellerFields[] = {
    var::er_name,    var::er_strasse,  var::er_plz,     var::er_ort,    var::er_land,
    var::er_ustid,   var::er_stnr,     var::er_kontakt, var::er_telefon, var::er_email,
    var::er_iban,    var::er_bic,      var::er_inhaber, var::er_waehrung, var::er_kat2,
    var::er_grund2,  var::er_kat3,     var::er_grund3,  var::er_bed,     var::er_ordner,
    var::er_aktiv};

// Declares the er_ variables when they are not yet declared, sets the defaults and reads the
// file when it exists and starts with the header line (lines it lacks keep their defaults).
// A read error is fatal.
void LOAD_SELLER_DATA();
// Rewrites the file with its 22 lines; a write error is fatal.
void SAVE_SELLER_DATA();

}  // namespace app::einvoice
