// The seller's variables for e-invoices: their declaration lists, and one constant per
// variable that program code names it by (a name outside its list does not compile).
#pragma once

#include <string_view>

#include "vars/var.h"

namespace app {

// Declared once, when the seller data is first loaded.
inline constexpr std::string_view kSellerDeclarations[] = {
    "er_name|S40],er_strasse|S40],er_plz|S10],er_ort|S40],er_land|S2]",
    "er_ustid|S15],er_stnr|S20],er_kontakt|S40],er_telefon|S25],er_email|S50]",
    "er_iban|S42],er_bic|S11],er_inhaber|S40],er_waehrung|S3],er_kat2|S2]",
    "er_grund2|S66],er_kat3|S1],er_grund3|S66],er_bed|S60],er_ordner|S40]",
    "er_aktiv|S1]",
};

namespace var {

inline constexpr vars::Var er_name{kSellerDeclarations[0], "er_name"};
inline constexpr vars::Var er_strasse{kSellerDeclarations[0], "er_strasse"};
inline constexpr vars::Var er_plz{kSellerDeclarations[0], "er_plz"};
inline constexpr vars::Var er_ort{kSellerDeclarations[0], "er_ort"};
inline constexpr vars::Var er_land{kSellerDeclarations[0], "er_land"};
inline constexpr vars::Var er_ustid{kSellerDeclarations[1], "er_ustid"};
inline constexpr vars::Var er_stnr{kSellerDeclarations[1], "er_stnr"};
inline constexpr vars::Var er_kontakt{kSellerDeclarations[1], "er_kontakt"};
inline constexpr vars::Var er_telefon{kSellerDeclarations[1], "er_telefon"};
inline constexpr vars::Var er_email{kSellerDeclarations[1], "er_email"};
inline constexpr vars::Var er_iban{kSellerDeclarations[2], "er_iban"};
inline constexpr vars::Var er_bic{kSellerDeclarations[2], "er_bic"};
inline constexpr vars::Var er_inhaber{kSellerDeclarations[2], "er_inhaber"};
inline constexpr vars::Var er_waehrung{kSellerDeclarations[2], "er_waehrung"};
inline constexpr vars::Var er_kat2{kSellerDeclarations[2], "er_kat2"};
inline constexpr vars::Var er_grund2{kSellerDeclarations[3], "er_grund2"};
inline constexpr vars::Var er_kat3{kSellerDeclarations[3], "er_kat3"};
inline constexpr vars::Var er_grund3{kSellerDeclarations[3], "er_grund3"};
inline constexpr vars::Var er_bed{kSellerDeclarations[3], "er_bed"};
inline constexpr vars::Var er_ordner{kSellerDeclarations[3], "er_ordner"};
inline constexpr vars::Var er_aktiv{kSellerDeclarations[4], "er_aktiv"};

}  // namespace var

}  // namespace app
