#include "runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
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

// A plain loop: the fields read here have a few leading blanks, fewer than a search call
// costs.
std::string_view skip_blanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t;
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


// A number of the everyday form: [sign] digits [. digits], at most 15 digits, not followed
// by a part that the general reading would take further ("," ahead of decimals, an
// exponent). Its digits make an integer below 2^53 and ten to the number of decimals is
// exact, so the one correctly rounded division gives what from_chars reads; any other
// form is left to the general reading.
std::optional<double> plain_decimal(std::string_view t) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr int kMostDigits = 15;
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  for (; i < t.size() && is_digit(t[i]); ++i, ++count) digits = digits * 10 + static_cast<unsigned>(t[i] - '0');
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && is_digit(t[i]); ++i, ++count, ++decimals)
      digits = digits * 10 + static_cast<unsigned>(t[i] - '0');
  if (count == 0 || count > kMostDigits) return std::nullopt;
  if (i < t.size() && (t[i] == ',' || t[i] == 'e' || t[i] == 'E')) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
  return negative ? -value : value;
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
  if (const std::optional<double> v = plain_decimal(t)) return *v;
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

namespace {

// The cents of a magnitude below 10^13, rounded half up on its decimal value (the shortest
// text that reads back as it, see fixed_text), when its binary value decides them. The
// product with 100 and the decimal value times 100 lie within magnitude * 100 * 2^-52 of
// each other; only a remainder closer to a half than a large multiple of that leaves the
// decision to the decimal text.
std::optional<std::uint64_t> decided_cents(double magnitude) {
  if (!(magnitude < 1e13)) return std::nullopt;
  const double hundredfold = magnitude * 100;
  const auto whole = static_cast<std::uint64_t>(hundredfold);  // exact: below 2^53
  const double rest = hundredfold - static_cast<double>(whole);
  if (std::fabs(rest - 0.5) <= hundredfold * 0x1p-40) return std::nullopt;
  return whole + (rest > 0.5 ? 1 : 0);
}

// Writes the text of cents with 2 decimals ("-12.35") to end at end; its first character.
char* write_cents(char* end, std::uint64_t cents, bool negative) {
  char* p = end;
  for (int k = 0; k < 2; ++k, cents /= 10) *--p = static_cast<char>('0' + cents % 10);
  *--p = '.';
  do *--p = static_cast<char>('0' + cents % 10);
  while ((cents /= 10) != 0);
  if (negative) *--p = '-';
  return p;
}

constexpr std::string_view kZeroCents = "0.00";

// Appends digits right-aligned in width, or the zero form when there are none or too many.
void append_layout(std::string& out, std::string_view digits, int width, bool with_zero) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (digits.empty() || digits.size() > w) digits = with_zero ? kZeroCents : std::string_view{};
  out.append(w - std::min(w, digits.size()), ' ').append(digits);
}

// The layout of value's text with 2 decimals. rounded: the real form, where a text of 0.00
// is the zero form and a text of more than 15 significant digits is laid out from ROUND2.
void append_cents(std::string& out, double value, int width, bool with_zero, bool rounded) {
  if (value == 0 || !std::isfinite(value)) return append_layout(out, std::string_view{}, width, with_zero);
  if (const std::optional<std::uint64_t> cents = decided_cents(std::fabs(value))) {
    const bool negative = std::signbit(value) && *cents != 0;
    std::size_t length = 4 + (negative ? 1 : 0);  // "0.00"
    for (std::uint64_t whole = *cents / 1000; whole != 0; whole /= 10) ++length;
    if ((rounded && *cents == 0) || length > static_cast<std::size_t>(std::max(width, 0)))
      return append_layout(out, std::string_view{}, width, with_zero);
    out.append(static_cast<std::size_t>(width), ' ');
    write_cents(out.data() + out.size(), *cents, negative);
    return;
  }
  const std::string d = fixed_text(value, 2);
  if (rounded && d.size() > 16 + (d[0] == '-' ? 1u : 0u)) return append_cents(out, ROUND2(value), width, with_zero, false);
  append_layout(out, rounded && d == kZeroCents ? std::string_view{} : std::string_view(d), width, with_zero);
}

}  // namespace

double ROUND2(double r) {
  if (!std::isfinite(r)) return r;
  if (rounds_to_zero(r)) return 0;
  // The text's number read back: the division by 100 is the one correctly rounded reading
  // of the decided cents (below 2^53).
  if (const std::optional<std::uint64_t> cents = decided_cents(std::fabs(r))) {
    const double rounded = static_cast<double>(*cents) / 100;
    return *cents == 0 ? 0 : std::signbit(r) ? -rounded : rounded;
  }
  const std::string text = fixed_text(r, 2);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

std::string AMOUNT_TEXT(std::string_view value, int width, bool with_zero) {
  std::string out;
  append_cents(out, TEXT_TO_REAL(value), width, with_zero, false);
  return out;
}

std::string AMOUNT_TEXT(double value, int width, bool with_zero) {
  std::string out;
  append_amount_text(out, value, width, with_zero);
  return out;
}

void append_amount_text(std::string& out, double value, int width, bool with_zero) {
  append_cents(out, value, width, with_zero, true);
}

}  // namespace runtime
