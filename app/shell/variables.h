// The variables of the master data, the invoice working set and archive, the mask scratch
// fields and the data files' records: their declaration lists, and one constant per variable
// that program code names it by (a name outside its list does not compile).
#pragma once

#include <string_view>

#include "vars/var.h"

namespace app {

// Declared before any file is opened: master data, invoice working set, follow-up address
// block and explanation texts, mask scratch fields, the search date and the invoice archive.
inline constexpr std::string_view kCommonDeclarations[] = {
    "st_gross|S35],st_kopf|S70[3],st_tex|S55[10],st_bed|S55[10]",
    "st_adr|S40[10],st_mwst|S4[3],st_ort|S30],st_zeilen|N3]",
    "r_abschlag|D4],r_madat|T3],r_zbe|N3],r_tex1|N3],r_tex2|N3]",
    "r_adr|S40[6],r_datum|T3],r_text|S64[5]",
    "r_nr|S8],r_rabatt|S4],r_kuid|N4],r_kommentar|S40]",
    "r_leistung|S17],r_bestellnr|S20]",
    "s_adr|S40[6],meh_text|S30[3]",
    "edit_30|S30],edit_35|S35],edit_40|S40[10],edit_70|S70[3]",
    "edit_55|S55[10],edit_num|N2],edit_04|S4[3]",
    "edit_real|D1[2],edit_datum|T3],edit_08|S8]",
    "such_datum|T3]",
    "re_adr|S40[6],re_s|S80[100],re_datum|T3],re_sel|N2[3]",
    "re_nr|S8],re_rabatt|S4],re_kuid|N4],re_kommentar|S40]",
    "re_mwstyp|N2]",
    "re_abschlag|D4],re_text|S64[5]",
    "re_leistung|S17],re_bestellnr|S20]",
};

// The letter texts, declared before their file is opened.
inline constexpr std::string_view kTextDeclarations[] = {
    "te_name|S8],te_kommentar|S40],te_vom|T3],te_text|S64[40]",
    "te_betreff|S40]",
};

// The open items.
inline constexpr std::string_view kOpenItemDeclarations[] = {
    "ma_nr|S8],ma_kuid|N4],ma_adr|S40[6],ma_stat|S1],ma_dat|T3[4]",
    "ma_bem|S40[3],ma_vom|T3],ma_betrag|D3],ma_anrede|S40]",
    "ma_buhaid|S40]",
};

// The dunning texts.
inline constexpr std::string_view kDunningTextDeclarations[] = {
    "mt_titel|S40],mt_text|S64[16]",
};

// The articles.
inline constexpr std::string_view kArticleDeclarations[] = {
    "ar_nr|S6],ar_typ|N2],ar_bez|S35[3],ar_ein|S4]",
    "ar_netto|D1],ar_brutto|D1],ar_ek|D1],ar_mws|S1]",
    "ar_bem|S40[3],ar_mindest|D1],ar_bestand|D1]",
};

// The customers.
inline constexpr std::string_view kCustomerDeclarations[] = {
    "ku_such|S10],ku_typ|N2],ku_id|N4],ku_adr|S40[6],ku_tel|S40[2]",
    "ku_umsatz|D3],ku_anrede|S40],ku_buha|S40],ku_bem|S40[3]",
};

namespace var {

inline constexpr vars::Var st_gross{kCommonDeclarations[0], "st_gross"};
inline constexpr vars::Var st_kopf{kCommonDeclarations[0], "st_kopf"};
inline constexpr vars::Var st_tex{kCommonDeclarations[0], "st_tex"};
inline constexpr vars::Var st_bed{kCommonDeclarations[0], "st_bed"};
inline constexpr vars::Var st_adr{kCommonDeclarations[1], "st_adr"};
inline constexpr vars::Var st_mwst{kCommonDeclarations[1], "st_mwst"};
inline constexpr vars::Var st_ort{kCommonDeclarations[1], "st_ort"};
inline constexpr vars::Var st_zeilen{kCommonDeclarations[1], "st_zeilen"};
inline constexpr vars::Var r_abschlag{kCommonDeclarations[2], "r_abschlag"};
inline constexpr vars::Var r_madat{kCommonDeclarations[2], "r_madat"};
inline constexpr vars::Var r_zbe{kCommonDeclarations[2], "r_zbe"};
inline constexpr vars::Var r_tex1{kCommonDeclarations[2], "r_tex1"};
inline constexpr vars::Var r_tex2{kCommonDeclarations[2], "r_tex2"};
inline constexpr vars::Var r_adr{kCommonDeclarations[3], "r_adr"};
inline constexpr vars::Var r_datum{kCommonDeclarations[3], "r_datum"};
inline constexpr vars::Var r_text{kCommonDeclarations[3], "r_text"};
inline constexpr vars::Var r_nr{kCommonDeclarations[4], "r_nr"};
inline constexpr vars::Var r_rabatt{kCommonDeclarations[4], "r_rabatt"};
inline constexpr vars::Var r_kuid{kCommonDeclarations[4], "r_kuid"};
inline constexpr vars::Var r_kommentar{kCommonDeclarations[4], "r_kommentar"};
inline constexpr vars::Var r_leistung{kCommonDeclarations[5], "r_leistung"};
inline constexpr vars::Var r_bestellnr{kCommonDeclarations[5], "r_bestellnr"};
inline constexpr vars::Var s_adr{kCommonDeclarations[6], "s_adr"};
inline constexpr vars::Var meh_text{kCommonDeclarations[6], "meh_text"};
inline constexpr vars::Var edit_30{kCommonDeclarations[7], "edit_30"};
inline constexpr vars::Var edit_35{kCommonDeclarations[7], "edit_35"};
inline constexpr vars::Var edit_40{kCommonDeclarations[7], "edit_40"};
inline constexpr vars::Var edit_70{kCommonDeclarations[7], "edit_70"};
inline constexpr vars::Var edit_55{kCommonDeclarations[8], "edit_55"};
inline constexpr vars::Var edit_num{kCommonDeclarations[8], "edit_num"};
inline constexpr vars::Var edit_04{kCommonDeclarations[8], "edit_04"};
inline constexpr vars::Var edit_real{kCommonDeclarations[9], "edit_real"};
inline constexpr vars::Var edit_datum{kCommonDeclarations[9], "edit_datum"};
inline constexpr vars::Var edit_08{kCommonDeclarations[9], "edit_08"};
inline constexpr vars::Var such_datum{kCommonDeclarations[10], "such_datum"};
inline constexpr vars::Var re_adr{kCommonDeclarations[11], "re_adr"};
inline constexpr vars::Var re_s{kCommonDeclarations[11], "re_s"};
inline constexpr vars::Var re_datum{kCommonDeclarations[11], "re_datum"};
inline constexpr vars::Var re_sel{kCommonDeclarations[11], "re_sel"};
inline constexpr vars::Var re_nr{kCommonDeclarations[12], "re_nr"};
inline constexpr vars::Var re_rabatt{kCommonDeclarations[12], "re_rabatt"};
inline constexpr vars::Var re_kuid{kCommonDeclarations[12], "re_kuid"};
inline constexpr vars::Var re_kommentar{kCommonDeclarations[12], "re_kommentar"};
inline constexpr vars::Var re_mwstyp{kCommonDeclarations[13], "re_mwstyp"};
inline constexpr vars::Var re_abschlag{kCommonDeclarations[14], "re_abschlag"};
inline constexpr vars::Var re_text{kCommonDeclarations[14], "re_text"};
inline constexpr vars::Var re_leistung{kCommonDeclarations[15], "re_leistung"};
inline constexpr vars::Var re_bestellnr{kCommonDeclarations[15], "re_bestellnr"};
inline constexpr vars::Var te_name{kTextDeclarations[0], "te_name"};
inline constexpr vars::Var te_kommentar{kTextDeclarations[0], "te_kommentar"};
inline constexpr vars::Var te_vom{kTextDeclarations[0], "te_vom"};
inline constexpr vars::Var te_text{kTextDeclarations[0], "te_text"};
inline constexpr vars::Var te_betreff{kTextDeclarations[1], "te_betreff"};
inline constexpr vars::Var ma_nr{kOpenItemDeclarations[0], "ma_nr"};
inline constexpr vars::Var ma_kuid{kOpenItemDeclarations[0], "ma_kuid"};
inline constexpr vars::Var ma_adr{kOpenItemDeclarations[0], "ma_adr"};
inline constexpr vars::Var ma_stat{kOpenItemDeclarations[0], "ma_stat"};
inline constexpr vars::Var ma_dat{kOpenItemDeclarations[0], "ma_dat"};
inline constexpr vars::Var ma_bem{kOpenItemDeclarations[1], "ma_bem"};
inline constexpr vars::Var ma_vom{kOpenItemDeclarations[1], "ma_vom"};
inline constexpr vars::Var ma_betrag{kOpenItemDeclarations[1], "ma_betrag"};
inline constexpr vars::Var ma_anrede{kOpenItemDeclarations[1], "ma_anrede"};
inline constexpr vars::Var ma_buhaid{kOpenItemDeclarations[2], "ma_buhaid"};
inline constexpr vars::Var mt_titel{kDunningTextDeclarations[0], "mt_titel"};
inline constexpr vars::Var mt_text{kDunningTextDeclarations[0], "mt_text"};
inline constexpr vars::Var ar_nr{kArticleDeclarations[0], "ar_nr"};
inline constexpr vars::Var ar_typ{kArticleDeclarations[0], "ar_typ"};
inline constexpr vars::Var ar_bez{kArticleDeclarations[0], "ar_bez"};
inline constexpr vars::Var ar_ein{kArticleDeclarations[0], "ar_ein"};
inline constexpr vars::Var ar_netto{kArticleDeclarations[1], "ar_netto"};
inline constexpr vars::Var ar_brutto{kArticleDeclarations[1], "ar_brutto"};
inline constexpr vars::Var ar_ek{kArticleDeclarations[1], "ar_ek"};
inline constexpr vars::Var ar_mws{kArticleDeclarations[1], "ar_mws"};
inline constexpr vars::Var ar_bem{kArticleDeclarations[2], "ar_bem"};
inline constexpr vars::Var ar_mindest{kArticleDeclarations[2], "ar_mindest"};
inline constexpr vars::Var ar_bestand{kArticleDeclarations[2], "ar_bestand"};
inline constexpr vars::Var ku_such{kCustomerDeclarations[0], "ku_such"};
inline constexpr vars::Var ku_typ{kCustomerDeclarations[0], "ku_typ"};
inline constexpr vars::Var ku_id{kCustomerDeclarations[0], "ku_id"};
inline constexpr vars::Var ku_adr{kCustomerDeclarations[0], "ku_adr"};
inline constexpr vars::Var ku_tel{kCustomerDeclarations[0], "ku_tel"};
inline constexpr vars::Var ku_umsatz{kCustomerDeclarations[1], "ku_umsatz"};
inline constexpr vars::Var ku_anrede{kCustomerDeclarations[1], "ku_anrede"};
inline constexpr vars::Var ku_buha{kCustomerDeclarations[1], "ku_buha"};
inline constexpr vars::Var ku_bem{kCustomerDeclarations[1], "ku_bem"};

}  // namespace var

}  // namespace app
