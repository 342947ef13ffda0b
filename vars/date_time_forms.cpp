// Dates (type T) and times of day (type Z): typed digits get their separators, the parts
// are zero-padded. Day, month and hour are not checked against the calendar or the clock.
#include <vector>

#include "vars/forms.h"
#include "vars/vars.h"

namespace vars {

namespace {

constexpr std::size_t kPartLength = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_separator(char c) {
  switch (c) {
    case '.':
    case ',':
    case '-':
    case '/':
    case '\\':
    case ':': return true;
    default: return false;
  }
}

// Exactly `digits` digits, optionally followed by a blank and anything after it - the
// trailing blanks of an edited field included.
bool is_digit_group(std::string_view text, std::size_t digits) {
  if (text.size() < digits) return false;
  for (std::size_t i = 0; i < digits; ++i)
    if (!is_digit(text[i])) return false;
  return text.size() == digits || text[digits] == ' ';
}

// "ddmmyy" -> "dd.mm.yy": a separator after the first two and after the next two digits
// (only the first when pairs is 1); the rest of the text follows unchanged.
std::string with_separators(std::string_view text, int pairs, char separator) {
  std::string t;
  t.append(text.substr(0, 2)).push_back(separator);
  if (pairs == 1) return t.append(text.substr(2));
  t.append(text.substr(2, 2)).push_back(separator);
  return t.append(text.substr(4));
}

// The text cut into parts at the separators; separators beyond the last part are dropped
// and their following characters join the last part. A part keeps 10 characters.
std::vector<std::string> split_parts(std::string_view text, std::size_t parts) {
  std::vector<std::string> p(parts);
  std::size_t k = 0;
  for (char c : text) {
    if (is_separator(c)) {
      if (k + 1 < parts) ++k;
    } else if (p[k].size() < kPartLength) {
      p[k].push_back(c);
    }
  }
  return p;
}

}  // namespace

std::string date_form(std::string_view text, int width) {
  if (width == 1) return zero_padded(text, 2);
  std::string t(text);
  if (width == 2 && is_digit_group(t, 4)) t = with_separators(t, 1, '.');
  if (width == 3 && is_digit_group(t, 6)) t = with_separators(t, 2, '.');
  if (width == 4 && is_digit_group(t, 8)) t = with_separators(t, 2, '.');

  if (width == 2) {
    const auto p = split_parts(t, 2);
    const std::string r = zero_padded(p[0], 2) + "." + zero_padded(p[1], 2);
    return r == "00.00" ? std::string(5, ' ') : r;
  }
  const auto p = split_parts(t, 3);
  if (width == 3) {
    const std::string r = zero_padded(p[0], 2) + "." + zero_padded(p[1], 2) + "." + zero_padded(p[2], 2);
    return r == "00.00.00" ? std::string(8, ' ') : r;
  }
  std::string r = zero_padded(p[0], 2) + "." + zero_padded(p[1], 2) + "." + zero_padded(p[2], 4);
  if (r == "00.00.0000") return std::string(10, ' ');
  if (r.compare(6, 2, "00") == 0) r.replace(6, 2, "19");  // a two-digit year is of the 1900s
  return r;
}

std::string time_form(std::string_view text, int width) {
  if (width == 1) return zero_padded(text, 2);
  std::string t(text);
  // As for dates, the digits may be followed by the blanks of the edited field.
  if (width == 2 && is_digit_group(t, 4)) t = with_separators(t, 1, ':');
  if (width == 3 && is_digit_group(t, 6)) t = with_separators(t, 2, ':');
  const auto p = split_parts(t, static_cast<std::size_t>(width));
  std::string r = zero_padded(p[0], 2);
  for (std::size_t k = 1; k < p.size(); ++k) r += ":" + zero_padded(p[k], 2);
  return r;
}

}  // namespace vars
