// Tolerant reading of typed numbers and the number and amount layouts.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Reads after leading blanks; the longest valid beginning counts; a bad first character
// gives 0. A beginning beyond the 16-bit range reads as far as it still fits.
std::int16_t TEXT_TO_INT(std::string_view t);
// The same for 32 bits; a leading "$" reads hexadecimal.
std::int32_t TEXT_TO_LONG(std::string_view t);
// The first "," becomes "."; then decimal or with exponent, as TEXT_TO_INT.
double TEXT_TO_REAL(std::string_view t);
std::int32_t POWER(std::int32_t b, int e);
void FIT_NUMBER(std::string& t, int width, std::int32_t maximum);
std::string NUMBER_TEXT(std::int32_t n, int width, std::int32_t maximum);
// Rounds to cents, halves away from zero on the decimal value (1.005 gives 1.01).
double ROUND2(double r);
// ROUND2(r) == 0, without rounding. Below the double nearest 0.005 the shortest text is
// below 0.005 too (the texts of neighbouring doubles never overlap): the value rounds to 0.
// From it on the text is at least "0.005", which rounds to a cent at least.
inline bool rounds_to_zero(double r) { return std::fabs(r) < 0.005; }

// The amount layouts: 2 decimals with ".", right-aligned in width (9 or 11). A value of
// exactly 0, or one too wide, gives the zero form: blanks, or "0.00" right-aligned when
// with_zero is set. The text form reads the value with TEXT_TO_REAL; the real form
// rounds with ROUND2 first.
std::string AMOUNT_TEXT(std::string_view value, int width, bool with_zero);
std::string AMOUNT_TEXT(double value, int width, bool with_zero);
// The real form appended to out, for a line put together in place.
void append_amount_text(std::string& out, double value, int width, bool with_zero);

// A real number with a fixed number of decimals, rounding halves away from zero on the
// decimal value; the building block of every fixed-point layout.
std::string fixed_text(double value, int decimals);

}  // namespace runtime
