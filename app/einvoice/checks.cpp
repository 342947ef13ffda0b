#include "app/einvoice/checks.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace app::einvoice {

namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_letter(c) || is_digit(c); }

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Codes in one blank-separated text, searched as "XX " inside it.
bool listed(std::string_view list, std::string_view code, std::size_t length) {
  if (code.size() != length) return false;
  for (char c : code)
    if (c < 'A' || c > 'Z') return false;
  return list.find(std::string(code) + " ") != std::string_view::npos;
}

// The codes in use that the European e-invoice code lists also hold: a code they lack (South
// Sudan's "SS", currencies withdrawn from ISO 4217) would make every file fail.
constexpr std::string_view kCountries =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS YE YT ZA ZM ZW XI ";

constexpr std::string_view kCurrencies =
    "AED AFN ALL AMD AOA ARS AUD AWG AZN BAM BBD BDT BHD BIF BMD BND BOB BRL BSD BTN BWP BYN BZD "
    "CAD CDF CHF CLP CNY COP CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS "
    "GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW "
    "KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR "
    "MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR "
    "SDG SEK SGD SHP SLE SOS SRD SSP SVC SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD "
    "UYU UZS VED VES VND VUV WST XAF XCD XCG XOF XPF YER ZAR ZMW ZWG ";

}  // namespace

std::string compact_iban(std::string_view iban) { return upper(without_blanks(iban)); }

bool iban_valid(std::string_view text) {
  const std::string iban = compact_iban(text);
  if (iban.size() < 15 || iban.size() > 34) return false;
  if (!is_letter(iban[0]) || !is_letter(iban[1]) || !is_digit(iban[2]) || !is_digit(iban[3]))
    return false;
  if (!std::all_of(iban.begin(), iban.end(), is_alnum)) return false;
  // Check digits are 02 to 98; 00, 01 and 99 would pass the remainder test for some numbers.
  const int check = (iban[2] - '0') * 10 + (iban[3] - '0');
  if (check < 2 || check > 98) return false;
  // The first four characters move to the end; letters count as 10..35.
  int rest = 0;
  const std::string moved = iban.substr(4) + iban.substr(0, 4);
  for (char c : moved) {
    const int value = is_digit(c) ? c - '0' : c - 'A' + 10;
    rest = (rest * (value >= 10 ? 100 : 10) + value) % 97;
  }
  return rest == 1;
}

bool vat_id_shape_ok(std::string_view text) {
  const std::string id = compact_vat_id(text);
  if (id.size() < 4 || id.size() > 15) return false;
  const std::string_view prefix = std::string_view(id).substr(0, 2);
  if (!country_code_known(prefix) && prefix != "EL") return false;
  return std::all_of(id.begin() + 2, id.end(), is_alnum);
}

std::string compact_vat_id(std::string_view vat_id) { return upper(without_blanks(vat_id)); }

bool email_shape_ok(std::string_view text) {
  const std::string_view email = trimmed(text);
  const std::size_t at = email.find('@');
  if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view domain = email.substr(at + 1);
  const std::size_t dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 2 > domain.size()) return false;
  if (domain.front() == '.' || domain.find("..") != std::string_view::npos) return false;
  for (char c : email) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127 || c == ',' || c == ';' || c == '<' || c == '>' || c == '"')
      return false;
  }
  return true;
}

bool country_code_known(std::string_view code) { return listed(kCountries, code, 2); }
bool currency_code_known(std::string_view code) { return listed(kCurrencies, code, 3); }

std::string unit_code(std::string_view unit) {
  struct Entry {
    std::string_view text, code;
  };
  // The common German spellings that fit the unit column, compared without case; "m²" is
  // FDh in CP437.
  static constexpr Entry kUnits[] = {
      {"stk", "H87"},  {"stk.", "H87"}, {"st", "H87"},   {"st.", "H87"},  {"stck", "H87"},
      {"std", "HUR"},  {"std.", "HUR"}, {"h", "HUR"},    {"min", "MIN"},  {"tag", "DAY"},
      {"tage", "DAY"}, {"wo.", "WEE"},  {"woch", "WEE"}, {"mon.", "MON"}, {"mona", "MON"},
      {"jahr", "ANN"}, {"m", "MTR"},    {"lfm", "MTR"},  {"m2", "MTK"},   {"qm", "MTK"},
      {"m\xFD", "MTK"}, {"m3", "MTQ"},  {"cbm", "MTQ"},  {"l", "LTR"},    {"ltr", "LTR"},
      {"kg", "KGM"},   {"g", "GRM"},    {"t", "TNE"},    {"km", "KMT"},   {"paar", "PR"},
      {"pck", "XPK"},  {"pak", "XPK"},  {"satz", "SET"}, {"set", "SET"},  {"psch", "LS"},
      {"paus", "LS"}};
  const std::string_view t = trimmed(unit);
  if (t.empty()) return "C62";
  std::string key;
  for (char c : t) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const Entry& e : kUnits)
    if (e.text == key) return std::string(e.code);
  return {};
}

std::string file_name_for(std::string_view invoice_number) {
  // Capitals, digits and "-" stand for themselves; every other byte becomes "_" and its two
  // hexadecimal digits. No two numbers share a name, not even on a file system that ignores
  // case, and the name never leaves the folder.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (char c : trimmed(invoice_number)) {
    if ((c >= 'A' && c <= 'Z') || is_digit(c) || c == '-') {
      name.push_back(c);
    } else {
      const auto u = static_cast<unsigned char>(c);
      name += {'_', kHex[u >> 4], kHex[u & 15]};
    }
  }
  return name + ".XML";
}

}  // namespace app::einvoice
