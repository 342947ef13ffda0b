// Normal forms and empty values: every stored text has exactly the element size of its
// variable and the fixed look of its type.
#include <algorithm>
#include <cmath>

#include "runtime/line_editor.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "vars/forms.h"
#include "vars/vars.h"

namespace vars {

namespace {

std::string right_aligned(const std::string& t, int width) {
  return runtime::SPACES(width - static_cast<int>(t.size())) + t;
}

// Numbers in a descriptor from a file may be anything; layouts use them only within the
// range a declaration can produce.
int layout_number(int n) { return std::clamp(n, 0, kMaxElementSize); }

// B n:d and the amounts: d decimals right-aligned in n + d + 1; a value read as exactly
// zero, or one that does not fit, gives blanks.
std::string decimal_form(std::string_view text, int n, int d) {
  const int width = n + d + 1;
  double value = runtime::TEXT_TO_REAL(text);
  if (value == 0) return runtime::SPACES(width);
  if (d == 2) value = runtime::ROUND2(value);
  const std::string t = runtime::fixed_text(value, d);
  return static_cast<int>(t.size()) > width ? runtime::SPACES(width) : right_aligned(t, width);
}

// D2 and D4 show zero, and an amount too large for the field, as "0.00".
std::string zero_when_blank(std::string t) {
  if (t.find_first_not_of(' ') != std::string::npos) return t;
  return right_aligned("0.00", static_cast<int>(t.size()));
}

bool shows_nonzero_digit(const std::string& t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// K n:d: the magnitude in n + d + 1 characters and a trailing sign character. A "-" after
// the number (as in "12,50-") makes it negative. The number's own leading sign, also after
// leading blanks, is read with the number and does not count again.
std::string signed_form(std::string_view text, int n, int d) {
  const int width = n + d + 1;
  double value = runtime::TEXT_TO_REAL(text);
  const std::size_t minus = text.find('-');
  if (minus != std::string_view::npos && minus != text.find_first_not_of(' ') && value != 0)
    value = -value;
  double magnitude = std::fabs(value);
  if (d == 2) magnitude = runtime::ROUND2(magnitude);
  const std::string t = runtime::fixed_text(magnitude, d);
  const std::string body = static_cast<int>(t.size()) > width ? runtime::SPACES(width) : right_aligned(t, width);
  // A value that rounds to zero shows no sign: "0.00-" would be a negative zero.
  const bool negative = value < 0 && shows_nonzero_digit(t);
  return body + (negative ? "-" : " ");
}

// H: a byte value 0..255 from "&hh" (hexadecimal), a double quote and a character, or a
// decimal number.
std::string byte_form(std::string_view text) {
  if (text == "   ") return std::string(text);
  long value;
  if (text[0] == '&') {
    value = runtime::TEXT_TO_LONG("$" + runtime::MID_PART(text, 2, 2));
  } else if (text[0] == '"') {
    value = text.size() >= 2 ? static_cast<unsigned char>(text[1]) : 0;
  } else {
    value = runtime::TEXT_TO_INT(text);
  }
  if (value < 0 || value > 255) value = 0;
  return right_aligned(std::to_string(value), 3);
}

int date_width(const Descriptor& d) { return d.width >= 1 && d.width <= 4 ? d.width : 3; }
int time_width(const Descriptor& d) { return d.width >= 1 && d.width <= 3 ? d.width : 2; }

std::string typed_form(std::string_view text, const Descriptor& d) {
  const int size = layout_number(d.element_size);
  const int n = layout_number(d.width), dec = layout_number(d.decimals);
  switch (d.type_code) {
    case kTypeS: return V_PAD(text, size);
    case kTypeN: {
      std::string t(text);
      runtime::FIT_NUMBER(t, size, 0);
      return t;
    }
    case kTypeB: return decimal_form(text, n, dec);
    case kTypeK: return signed_form(text, n, dec);
    case kTypeH: return byte_form(text);
    case kTypeT: return date_form(text, date_width(d));
    case kTypeD1: return decimal_form(text, 6, 2);
    case kTypeD2: return zero_when_blank(decimal_form(text, 6, 2));
    case kTypeD3: return decimal_form(text, 8, 2);
    case kTypeD4: return zero_when_blank(decimal_form(text, 8, 2));
    case kTypeG: return check_digit_form(text);
    case kTypeL: return runtime::CHECK_MARK(text);
    case kTypeZ: return time_form(text, time_width(d));
    default: return V_PAD(text, size);  // a type this program does not know: kept as it is
  }
}

}  // namespace

std::string V_PAD(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string t(text.substr(0, static_cast<std::size_t>(width)));
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

std::string zero_padded(std::string_view text, int width) {
  std::string t(text);
  runtime::FIT_NUMBER(t, width, 0);
  std::replace(t.begin(), t.end(), ' ', '0');
  return t;
}

std::string VD_NORM(std::string_view text, const Descriptor& d) {
  text = text.substr(0, 255);
  if (text.empty()) return VD_EMPTY(d);
  // For every declared type this is the element size already; the padding keeps the
  // promise for a descriptor whose numbers disagree with its type.
  return V_PAD(typed_form(text, d), layout_number(d.element_size));
}

std::string VD_EMPTY(const Descriptor& d) {
  std::string e;
  switch (d.type_code) {
    case kTypeK: {
      const int n = layout_number(d.width), dec = layout_number(d.decimals);
      e = (n == 0 ? "." : runtime::SPACES(n - 1) + "0.") + std::string(static_cast<std::size_t>(dec), '0') + " ";
      break;
    }
    case kTypeH: e = runtime::SPACES(3); break;
    case kTypeT: {
      static constexpr int kSizes[] = {0, 2, 5, 8, 10};
      e = runtime::SPACES(kSizes[date_width(d)]);
      break;
    }
    case kTypeD1: e = runtime::SPACES(9); break;
    case kTypeD2: e = "     0.00"; break;
    case kTypeD3: e = runtime::SPACES(11); break;
    case kTypeD4: e = "       0.00"; break;
    case kTypeG: e = runtime::SPACES(11); break;
    case kTypeL: e = " "; break;
    case kTypeZ: {
      static constexpr int kSizes[] = {0, 2, 5, 8};
      e = runtime::SPACES(kSizes[time_width(d)]);
      break;
    }
    default: break;  // S, N, B and unknown types: blanks
  }
  return V_PAD(e, layout_number(d.element_size));
}

}  // namespace vars
