// Checks of the values that an e-invoice carries, and the small code mappings.
#pragma once

#include <string>
#include <string_view>

namespace app::einvoice {

// ISO 13616: country letters, two check digits, up to 30 letters or digits; blanks between
// groups allowed; the check digits (02 to 98) must give 1 modulo 97.
bool iban_valid(std::string_view iban);
// The IBAN without blanks, in capitals.
std::string compact_iban(std::string_view iban);
// Two letters, then 2 to 13 letters or digits (blanks ignored); the letters are a country
// code (or "EL", Greece's prefix).
bool vat_id_shape_ok(std::string_view vat_id);
// The VAT identifier without blanks, in capitals.
std::string compact_vat_id(std::string_view vat_id);
// name@domain.tld without blanks.
bool email_shape_ok(std::string_view email);
// ISO 3166-1 alpha-2 and ISO 4217 codes, in capitals, as far as the European e-invoice code
// lists hold them.
bool country_code_known(std::string_view code);
bool currency_code_known(std::string_view code);

// UN/ECE Recommendation 20 code of a unit text ("Stk" H87, "h" HUR ...), C62 (one) for a
// blank unit, empty for a unit the table does not know.
std::string unit_code(std::string_view unit);

// The file name for an invoice number: trimmed; capitals, digits and "-" kept, every other
// byte as "_" and its code in two hexadecimal digits ("R/1" R_2F1, "r1" _721), then ".XML".
std::string file_name_for(std::string_view invoice_number);

}  // namespace app::einvoice
