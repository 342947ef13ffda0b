// Text helpers over CP437 texts. Positions are 1-based, as everywhere in the toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

std::string SPACES(int n);
std::string REPLICATE(int n, char c);
std::string LEFT_PART(std::string_view t, int n);
std::string RIGHT_PART(std::string_view t, int n);
std::string MID_PART(std::string_view t, int p, int n);
// Overwrites t from position p with s; never lengthens t.
void PUT_TEXT(std::string& t, int p, std::string_view s);
// Position of s in t searching from start (0 means 1); 0 when not found.
int POS_FROM(int start, std::string_view t, std::string_view s);
void TRIM_RIGHT(std::string& t);
std::string TRIM(std::string_view t);
// Upper case with the German umlauts and the accented letters of CP437; "ß" stays.
std::string UPPER(std::string_view t);
char upper_char(char c);
std::string INT_TEXT(int n);
std::string LONGINT_TEXT(std::int32_t n);
// Decimal text with a leading "0" when it has one digit.
std::string TWO_DIGITS(int n);

}  // namespace runtime
