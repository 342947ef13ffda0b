// The seller's data for e-invoices, kept in "2_EREC.DAT": a text file of 22 lines (CR LF),
// the header line and then one value per line, read into the er_ variables.
#pragma once

#include <string_view>

namespace app::einvoice {

inline constexpr std::string_view kSellerDataFile = "2_EREC.DAT";
inline constexpr std::string_view kSellerDataHeader = "KORV+ E-Rechnung";

// The er_ variables in file order (lines 2 to 22).
inline constexpr std::string_view kSellerFields[] = {
    "er_name",    "er_strasse", "er_plz",     "er_ort",    "er_land",    "er_ustid",
    "er_stnr",    "er_kontakt", "er_telefon", "er_email",  "er_iban",    "er_bic",
    "er_inhaber", "er_waehrung", "er_kat2",   "er_grund2", "er_kat3",    "er_grund3",
    "er_bed",     "er_ordner",  "er_aktiv"};

// Declares the er_ variables when they are not yet declared, sets the defaults and reads the
// file when it exists and starts with the header line. A read error is fatal.
void LOAD_SELLER_DATA();
// Rewrites the file with its 22 lines; a write error is fatal.
void SAVE_SELLER_DATA();

}  // namespace app::einvoice
