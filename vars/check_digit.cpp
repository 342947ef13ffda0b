// Numbers with a modulus-11 check digit (type G): an account number can be typed with "#"
// for its check digit and gets it supplied; a mistyped number is blanked.
#include "vars/forms.h"
#include "vars/vars.h"

namespace vars {

namespace {
constexpr int kWidth = 11;
}

char check_digit(std::string_view body) {
  long sum = 0;
  long weight = 2;  // for the rightmost character, rising to the left
  for (auto it = body.rbegin(); it != body.rend(); ++it, ++weight)
    if (*it != '#') sum += (*it - '0') * weight;
  const long r = sum % 11;
  return r > 1 ? static_cast<char>('0' + (11 - r)) : '0';
}

std::string check_digit_form(std::string_view text) {
  std::string collected;
  for (char c : text) {
    if (c == ' ') continue;
    if ((c < '0' || c > '9') && c != '#') return std::string(kWidth, ' ');
    collected.push_back(c);
  }
  if (collected.empty()) return std::string(kWidth, ' ');
  const char last = collected.back();
  collected.pop_back();
  const char expected = check_digit(collected);
  if (last == '#' || last == expected) return V_PAD(collected + expected, kWidth);
  return std::string(kWidth, ' ');
}

}  // namespace vars
