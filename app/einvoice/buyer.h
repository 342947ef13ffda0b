// The buyer of an e-invoice read from the six address lines of an invoice and the remarks of
// the customer record.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/einvoice/document.h"

namespace app::einvoice {

// Line 1 is the name; the last non-blank line that starts with a postcode ("12345 Berlin",
// "D-12345 Berlin", "CH-8001 Zürich", "NL-1012 AB Amsterdam", "PL-00-950 Warszawa") gives
// postcode, city and country (no letters: the seller's country); the last non-blank line
// above it is the street, the lines between name and street address lines 2 and 3. Without
// a postcode line the lines after the name are street and address lines in their order,
// and postcode and city stay empty.
Party parse_address(const std::array<std::string, 6>& lines, std::string_view seller_country);

// The postcode line's parts, or nothing when the line does not start with a postcode.
struct PostcodeLine {
  std::string country, postcode, city;
};
std::optional<PostcodeLine> parse_postcode_line(std::string_view line,
                                                std::string_view seller_country);

// The first e-mail address among the texts (words separated by blanks, ",", ";").
std::string first_email(std::initializer_list<std::string_view> texts);

// The first word after "Leitweg-ID:" in one of the texts; empty when none holds it.
std::string leitweg_id(std::initializer_list<std::string_view> texts);
// The word after "USt-IdNr.:" in one of the texts, in capitals.
std::string buyer_vat_id(std::initializer_list<std::string_view> texts);

}  // namespace app::einvoice
