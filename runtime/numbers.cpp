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
  t = skip_blanks(t);
  std::string with_point;
  if (const std::size_t comma = t.find(','); comma != std::string_view::npos) {
    with_point = t;
    with_point[comma] = '.';
    t = with_point;
  }
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // from_chars reads the longest complete beginning; it is taken when a double holds it.
  // Otherwise (out of range, or a form such as "inf" or a second sign that from_chars
  // knows and a typed number does not) the shorter beginnings are tried: "1e999" reads
  // as 1e99.
  double value = 0;
  if (!t.empty() && (is_digit(t[0]) || t[0] == '.')) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (r.ec == std::errc() && std::isfinite(value)) return negative ? -value : value;
  }
  const std::vector<std::size_t> ends = real_number_ends(t);
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    const auto r = std::from_chars(t.data(), t.data() + *it, value);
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
  const std::size_t point = std::min(shortest.find('.'), shortest.size());
  const std::string_view whole = shortest.substr(0, point);
  const std::string_view fraction = shortest.substr(std::min(point + 1, shortest.size()));
  const std::size_t keep = static_cast<std::size_t>(decimals);

  // A place for a carry, the whole digits and the kept decimals; on the stack unless the
  // value is very long.
  const std::size_t n = 1 + whole.size() + keep;
  char small[64];
  std::string large;
  char* d = small;
  if (n > sizeof small) {
    large.resize(n);
    d = large.data();
  }
  d[0] = '0';
  std::copy(whole.begin(), whole.end(), d + 1);
  const std::size_t given = std::min(keep, fraction.size());
  std::copy(fraction.begin(), fraction.begin() + static_cast<std::ptrdiff_t>(given), d + 1 + whole.size());
  std::fill(d + 1 + whole.size() + given, d + n, '0');
  if (fraction.size() > keep && fraction[keep] >= '5') {  // halves away from zero
    std::size_t k = n;
    while (d[--k] == '9') d[k] = '0';
    ++d[k];  // stops at the carry place at the latest
  }
  const std::size_t from = d[0] == '0' ? 1 : 0;
  const bool negative = std::signbit(value) && std::find_if(d, d + n, [](char c) { return c != '0'; }) != d + n;
  std::string out;
  out.reserve(n - from + 2);
  if (negative) out += '-';
  out.append(d + from, n - keep - from);
  if (decimals > 0) (out += '.').append(d + n - keep, keep);
  return out;
}

double ROUND2(double r) {
  if (!std::isfinite(r)) return r;
  // Below the double nearest 0.005 the shortest text is below 0.005 too (the texts of
  // neighbouring doubles never overlap): the value rounds to 0.
  if (std::fabs(r) < 0.005) return 0;
  const std::string text = fixed_text(r, 2);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

namespace {

// digits: fixed_text(value, 2) when the caller has it already.
std::string amount_layout(double value, int width, bool with_zero, std::string digits = {}) {
  if (value == 0 || !std::isfinite(value))
    digits.clear();
  else if (digits.empty())
    digits = fixed_text(value, 2);
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (digits.empty() || digits.size() > w) {
    const std::string_view zero = with_zero ? "0.00" : "";
    return std::string(w - std::min(w, zero.size()), ' ') += zero;
  }
  return std::string(w - digits.size(), ' ') += digits;
}

}  // namespace

std::string AMOUNT_TEXT(std::string_view value, int width, bool with_zero) {
  return amount_layout(TEXT_TO_REAL(value), width, with_zero);
}

std::string AMOUNT_TEXT(double value, int width, bool with_zero) {
  // With at most 15 significant digits the rounded text reads back as a double whose
  // shortest text is that text again, so it is the layout of ROUND2(value) without the
  // detour; longer texts take the detour.
  if (std::isfinite(value)) {
    const std::string digits = fixed_text(value, 2);
    if (digits.size() <= 16 + (digits[0] == '-' ? 1u : 0u))
      return amount_layout(digits == "0.00" ? 0 : value, width, with_zero, digits);
  }
  return amount_layout(ROUND2(value), width, with_zero);
}

}  // namespace runtime
