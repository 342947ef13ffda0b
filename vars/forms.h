// The conversions behind VD_NORM that need more than a line: dates, times and numbers
// with a check digit.
#pragma once

#include <string>
#include <string_view>

namespace vars {

// Date of width 1..4 (2, 5, 8 or 10 characters).
std::string date_form(std::string_view text, int width);
// Time of day of width 1..3 (2, 5 or 8 characters).
std::string time_form(std::string_view text, int width);
// Modulus-11 check digit of the digits (a "#" counts 0).
char check_digit(std::string_view body);
// The 11-character check-digit number: a final "#" is replaced by the check digit, a
// wrong check digit or any character but digits, "#" and blanks gives blanks.
std::string check_digit_form(std::string_view text);

}  // namespace vars
