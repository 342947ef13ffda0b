#include "app/invoices/invoice_line.h"

#include <algorithm>

#include "runtime/numbers.h"

namespace app::invoices {

namespace {

constexpr int kSeparatorPositions[] = {1, 8, 14, 19, 55, 57, 60, 70, 80};

std::string make_empty_line() {
  std::string line(kLineWidth, ' ');
  for (int p : kSeparatorPositions) line[static_cast<std::size_t>(p - 1)] = kSeparator;
  return line;
}

std::string fitted(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

}  // namespace

const std::string& empty_line() {
  static const std::string kEmpty = make_empty_line();
  return kEmpty;
}

bool all_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool is_used(std::string_view line) { return line != empty_line(); }

std::string field_text(std::string_view line, LineField field) {
  const auto start = static_cast<std::size_t>(field.position - 1);
  return fitted(start < line.size() ? line.substr(start) : std::string_view(), field.width);
}

void set_field_text(std::string& line, LineField field, std::string_view text) {
  const auto end = static_cast<std::size_t>(field.position - 1 + field.width);
  if (line.size() < end) line.resize(end, ' ');
  line.replace(static_cast<std::size_t>(field.position - 1), static_cast<std::size_t>(field.width),
               fitted(text, field.width));
}

int vat_rate_slot(std::string_view line) {
  const int key = runtime::TEXT_TO_INT(field_text(line, kVatKeyField));
  return key == 1 || key == 2 ? key : 0;
}

namespace {

// Quantity (0 or blank counts as 1) times price less the line discount, unrounded.
double own_sum(std::string_view line) {
  double q = runtime::TEXT_TO_REAL(field_text(line, kQuantityField));
  if (q == 0) q = 1;
  const double p = runtime::TEXT_TO_REAL(field_text(line, kPriceField));
  const double d = runtime::TEXT_TO_REAL(field_text(line, kDiscountField));
  return q * p - q * p * d / 100;
}

}  // namespace

std::string line_sum_text(std::string_view line) {
  if (all_blank(field_text(line, kPriceField))) return std::string(9, ' ');
  return runtime::AMOUNT_TEXT(own_sum(line), 9, true);
}

bool sum_fits(std::string_view line) {
  if (all_blank(field_text(line, kPriceField))) return true;
  const double s = runtime::ROUND2(own_sum(line));
  return s == 0 || runtime::TEXT_TO_REAL(line_sum_text(line)) != 0;
}

std::string normalise_price(std::string_view typed, int invoice_type, double rate_percent) {
  const std::string field = fitted(typed, 9);
  if (field[0] != '#') return runtime::AMOUNT_TEXT(field, 9, false);
  const double x = runtime::TEXT_TO_REAL(std::string_view(field).substr(1));
  const double converted = invoice_type == kNetInvoice ? x / (1 + rate_percent / 100)
                                                       : x + x * rate_percent / 100;
  return runtime::AMOUNT_TEXT(runtime::ROUND2(converted), 9, false);
}

std::string normalise_vat_key(std::string_view typed) {
  std::string t(typed);
  runtime::FIT_NUMBER(t, 1, 2);
  return t;
}

std::string normalise_discount(std::string_view typed) {
  std::string t(typed);
  runtime::FIT_NUMBER(t, 2, 99);
  return t;
}

std::string normalise_quantity(std::string_view typed) {
  std::string t(typed);
  if (const std::size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
  return t;
}

}  // namespace app::invoices
