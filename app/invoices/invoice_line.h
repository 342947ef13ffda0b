// One invoice line: an 80-character text whose fields stand at fixed positions between the
// separators "│" (B3h), and the arithmetic on it that needs nothing but the line itself.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace app::invoices {

inline constexpr int kLineWidth = 80;
inline constexpr char kSeparator = static_cast<char>(0xB3);

// A field of a line: 1-based position of its first character and its width.
struct LineField {
  int position;
  int width;
};

inline constexpr LineField kArticleField{2, 6};
inline constexpr LineField kQuantityField{9, 5};
inline constexpr LineField kUnitField{15, 4};
inline constexpr LineField kTextField{20, 35};
inline constexpr LineField kVatKeyField{56, 1};
inline constexpr LineField kDiscountField{58, 2};
inline constexpr LineField kPriceField{61, 9};
inline constexpr LineField kSumField{71, 9};

// The seven columns the user edits, in column order; the sum is computed, never typed.
inline constexpr std::array<LineField, 7> kEditColumns = {
    kArticleField, kQuantityField, kUnitField, kTextField, kVatKeyField, kDiscountField, kPriceField};

// True for a text of blanks only (or none).
bool all_blank(std::string_view text);

// The line with every field blank.
const std::string& empty_line();
bool is_used(std::string_view line);

// The text of a field, and a text stored into it (cut or padded with blanks to its width).
std::string field_text(std::string_view line, LineField field);
void set_field_text(std::string& line, LineField field, std::string_view text);

// The invoice types; the type is 0 until one is chosen.
inline constexpr int kNoType = 0, kNetInvoice = 1, kGrossInvoice = 2, kGrossWithoutVat = 3;

// Which of the three VAT rates a line's key selects: "1" the second, "2" the third, blank
// (and anything else) the first.
int vat_rate_slot(std::string_view line);

// The sum field for a line: quantity (0 or blank counts as 1) times price less the line
// discount, rounded to cents; 9 blanks when the price field is blank, "     0.00" when the
// sum is zero or too wide for 9 characters.
std::string line_sum_text(std::string_view line);
// False when the line's own sum is not zero but too wide for the sum field, which then
// shows 0.00.
bool sum_fits(std::string_view line);

// The unit price as typed turned into its stored form: an amount right-aligned in 9
// characters, or 9 blanks for zero or a value too wide. A leading "#" converts the rest at
// the line's rate (percent): a gross price to net on a net invoice, a net price to gross on
// the other types.
std::string normalise_price(std::string_view typed, int invoice_type, double rate_percent);

// The typed VAT key and line discount in their stored forms: "1", "2" or blank, and a
// whole percent 1..99 or blank.
std::string normalise_vat_key(std::string_view typed);
std::string normalise_discount(std::string_view typed);
// The first "," of a typed quantity becomes ".".
std::string normalise_quantity(std::string_view typed);

}  // namespace app::invoices
