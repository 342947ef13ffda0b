#include "runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace runtime {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view skip_blanks(std::string_view t) {
  const std::size_t b = t.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view{} : t.substr(b);
}

// Reads [sign] digits, or "$" hex digits when hex is allowed, stopping before the first
// character that is not part of the number or that would carry it out of [min, max].
// Hexadecimal reads the bit pattern of the unsigned type of the same width, as a typed
// "$FFFF" means all bits set.
std::int64_t read_integer(std::string_view t, std::int64_t min, std::int64_t max,
                          bool hex_allowed, std::uint64_t hex_max) {
  t = skip_blanks(t);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  if (hex_allowed && i < t.size() && t[i] == '$') {
    ++i;
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
      const int d = hex_value(t[i]);
      if (d < 0 || v * 16 + static_cast<unsigned>(d) > hex_max) break;
      v = v * 16 + static_cast<unsigned>(d);
    }
    // Two's complement of the pattern in the target width (hex_max + 1 == 2^bits).
    std::int64_t s = v > static_cast<std::uint64_t>(max)
                         ? static_cast<std::int64_t>(v) - static_cast<std::int64_t>(hex_max) - 1
                         : static_cast<std::int64_t>(v);
    if (negative) s = s == min ? min : -s;
    return s;
  }
  const std::int64_t limit = negative ? -min : max;
  std::int64_t v = 0;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    const std::int64_t next = v * 10 + (t[i] - '0');
    if (next > limit) break;
    v = next;
  }
  return negative ? -v : v;
}

// The lengths of the beginnings of t that are complete real numbers
// ([sign] digits [. digits] [e [sign] digits], digits on at least one side of the point),
// shortest first.
std::vector<std::size_t> real_number_ends(std::string_view t) {
  std::vector<std::size_t> ends;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool mantissa_digits = false;
  while (i < t.size() && is_digit(t[i])) {
    ++i;
    mantissa_digits = true;
    ends.push_back(i);
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (mantissa_digits) ends.push_back(i);
    while (i < t.size() && is_digit(t[i])) {
      ++i;
      mantissa_digits = true;
      ends.push_back(i);
    }
  }
  if (!mantissa_digits) return {};
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && is_digit(t[i])) ends.push_back(++i);
  }
  return ends;
}

// Adds one unit in the last place to a string of decimal digits ("199" -> "200",
// "99" -> "100").
void increment_digits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::int16_t TEXT_TO_INT(std::string_view t) {
  return static_cast<std::int16_t>(read_integer(t, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max(),
                                                false, 0));
}

std::int32_t TEXT_TO_LONG(std::string_view t) {
  return static_cast<std::int32_t>(read_integer(t, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max(), true,
                                                0xFFFFFFFFu));
}

double TEXT_TO_REAL(std::string_view t) {
  std::string s(skip_blanks(t));
  const std::size_t comma = s.find(',');
  if (comma != std::string::npos) s[comma] = '.';
  std::string_view v = s;
  bool negative = false;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  // The longest complete beginning whose value a double holds; "1e999" reads as 1e99.
  const std::vector<std::size_t> ends = real_number_ends(v);
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    double value = 0;
    const auto r = std::from_chars(v.data(), v.data() + *it, value);
    if (r.ec == std::errc() && std::isfinite(value)) return negative ? -value : value;
  }
  return 0;
}

std::int32_t POWER(std::int32_t b, int e) {
  if (e <= 1) return b;
  // Wraps around like the 32-bit arithmetic it stands for; callers keep within range.
  std::uint32_t r = 1;
  for (int k = 0; k < e; ++k) r *= static_cast<std::uint32_t>(b);
  return static_cast<std::int32_t>(r);
}

void FIT_NUMBER(std::string& t, int width, std::int32_t maximum) {
  std::int64_t max = maximum;
  if (max == 0) {
    // 10^width - 1; from width 10 on every positive 32-bit number fits.
    max = width >= 10 ? std::numeric_limits<std::int32_t>::max()
                      : static_cast<std::int64_t>(POWER(10, width)) - 1;
    if (width <= 0) max = 0;
  }
  const std::int32_t n = TEXT_TO_LONG(t);
  if (n >= 1 && n <= max) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width)
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    t = std::move(digits);
  } else {
    t.assign(static_cast<std::size_t>(std::max(width, 0)), ' ');
  }
}

std::string NUMBER_TEXT(std::int32_t n, int width, std::int32_t maximum) {
  std::string t = std::to_string(n);
  FIT_NUMBER(t, width, maximum);
  return t;
}

std::string fixed_text(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  // The shortest decimal text that reads back as the same double: the value as it was
  // typed, which is what rounding has to decide on (1.005 is stored a little below).
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  const std::string_view shortest(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t point = shortest.find('.');
  std::string whole(shortest.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view{}
                                                       : shortest.substr(point + 1));

  const std::size_t keep = static_cast<std::size_t>(decimals);
  if (fraction.size() > keep) {
    const bool up = fraction[keep] >= '5';  // halves away from zero
    fraction.resize(keep);
    if (up) {
      std::string digits = whole + fraction;
      increment_digits(digits);
      whole = digits.substr(0, digits.size() - keep);
      fraction = digits.substr(digits.size() - keep);
    }
  } else {
    fraction.append(keep - fraction.size(), '0');
  }

  const bool all_zero = whole.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (std::signbit(value) && !all_zero) ? "-" : "";
  out += whole;
  if (decimals > 0) out += "." + fraction;
  return out;
}

double ROUND2(double r) {
  if (!std::isfinite(r)) return r;
  const std::string text = fixed_text(r, 2);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

namespace {

std::string amount_layout(double value, int width, bool with_zero) {
  const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); };
  const std::string zero_form = with_zero ? blanks(width - 4) + "0.00" : blanks(width);
  if (value == 0 || !std::isfinite(value)) return zero_form;
  const std::string digits = fixed_text(value, 2);
  if (static_cast<int>(digits.size()) > width) return zero_form;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

}  // namespace

std::string AMOUNT_TEXT(std::string_view value, int width, bool with_zero) {
  return amount_layout(TEXT_TO_REAL(value), width, with_zero);
}

std::string AMOUNT_TEXT(double value, int width, bool with_zero) {
  return amount_layout(ROUND2(value), width, with_zero);
}

}  // namespace runtime
