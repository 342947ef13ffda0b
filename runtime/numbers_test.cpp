#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace runtime {
namespace {

TEST(TextToInt, LongestValidBeginningWithin16Bits) {
  struct Case {
    std::string_view in;
    int out;
  };
  const Case cases[] = {
      {"123", 123},     {"   42", 42},     {"12abc", 12},     {"0012", 12},
      {"abc", 0},       {"", 0},           {"   ", 0},        {"-17", -17},
      {"+17", 17},      {"-", 0},          {"32767", 32767},  {"32768", 3276},
      {"99999", 9999},  {"-32768", -32768}, {"-32769", -3276}, {"12 34", 12},
      {"$10", 0},       {"1.5", 1},        {"000000000000007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(TEXT_TO_INT(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextToLong, LongestValidBeginningWithin32BitsAndHex) {
  struct Case {
    std::string_view in;
    std::int32_t out;
  };
  const Case cases[] = {
      {"2147483647", 2147483647},  {"2147483648", 214748364}, {"-2147483648", INT32_MIN},
      {"99999999999", 999999999},  {"  70000x", 70000},       {"x1", 0},
      {"$FF", 255},                {"  $1a", 26},             {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},           {"$123456789", 0x12345678}, {"$", 0},
      {"$G", 0},                   {"-$10", -16},
  };
  for (const auto& c : cases) EXPECT_EQ(TEXT_TO_LONG(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextToReal, CommaAndLongestValidBeginning) {
  struct Case {
    std::string_view in;
    double out;
  };
  const Case cases[] = {
      {"12,50", 12.5},     {"1.234,50", 1.234}, {"  3.25", 3.25},  {"-0,5", -0.5},
      {",5", 0.5},         {"7.", 7},           {"1e3", 1000},     {"2.5E-2", 0.025},
      {"1e", 1},           {"1e+", 1},          {"12abc", 12},     {"abc", 0},
      {"", 0},             {".", 0},            {"-", 0},          {"1,2,3", 1.2},
      {"1e999", 1e99},     {"+4", 4},           {"inf", 0},        {"nan", 0},
      {"1,5e2", 150},      {"  -2,675  ", -2.675},
      {"0x10", 0},         {"12.5   ", 12.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TEXT_TO_REAL(c.in), c.out) << "'" << c.in << "'";
}

TEST(Power, ExponentsBelowTwoGiveTheBase) {
  EXPECT_EQ(POWER(10, 0), 10);
  EXPECT_EQ(POWER(10, 1), 10);
  EXPECT_EQ(POWER(10, -3), 10);
  EXPECT_EQ(POWER(10, 2), 100);
  EXPECT_EQ(POWER(10, 9), 1000000000);
  EXPECT_EQ(POWER(-2, 3), -8);
}

TEST(FitNumber, RightAlignedOrBlank) {
  struct Case {
    std::string_view in;
    int width;
    std::int32_t max;
    std::string_view out;
  };
  const Case cases[] = {
      {"0012", 3, 0, " 12"},  {"0", 3, 0, "   "},     {"12abc", 3, 0, " 12"},
      {"999", 3, 0, "999"},   {"1000", 3, 0, "   "},  {"-5", 3, 0, "   "},
      {"", 4, 0, "    "},     {"7", 1, 0, "7"},       {"50", 4, 40, "    "},
      {"40", 4, 40, "  40"},  {"1", 8, 0, "       1"}, {"2147483647", 10, 0, "2147483647"},
  };
  for (const auto& c : cases) {
    std::string t(c.in);
    FIT_NUMBER(t, c.width, c.max);
    EXPECT_EQ(t, c.out) << "'" << c.in << "' " << c.width << " " << c.max;
  }
  EXPECT_EQ(NUMBER_TEXT(1234, 8, 0), "    1234");
  EXPECT_EQ(NUMBER_TEXT(0, 8, 0), "        ");
  EXPECT_EQ(NUMBER_TEXT(123456789, 8, 0), "        ");
}

// Values that sit on a half in decimal but just below or above it in binary: rounding has
// to follow the decimal value.
TEST(Round2, HalvesAwayFromZeroOnTheDecimalValue) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {
      {2.3451, 2.35}, {-2.3451, -2.35}, {2.3449, 2.34}, {0, 0},         {1.005, 1.01},
      {2.675, 2.68},  {-0.125, -0.13},  {0.285, 0.29},  {1.015, 1.02},  {0.005, 0.01},
      {-0.005, -0.01}, {0.0049, 0},     {1.004999, 1},  {99.995, 100},  {0.1 + 0.2, 0.3},
      {12.5, 12.5},   {1234567.125, 1234567.13}, {-1e-9, 0},
      {std::nextafter(0.005, 0.0), 0},  {std::nextafter(-0.005, 0.0), 0},
      {std::nextafter(0.005, 1.0), 0.01},
  };
  for (const auto& c : cases) EXPECT_EQ(ROUND2(c.in), c.out) << c.in;
}

TEST(FixedText, RoundsTheDecimalValue) {
  struct Case {
    double in;
    int decimals;
    std::string_view out;
  };
  const Case cases[] = {
      {1.005, 2, "1.01"},   {2.675, 2, "2.68"}, {-0.125, 2, "-0.13"}, {0.285, 2, "0.29"},
      {2.5, 0, "3"},        {-2.5, 0, "-3"},    {0.05, 1, "0.1"},     {9.995, 2, "10.00"},
      {-0.001, 2, "0.00"},  {3, 3, "3.000"},    {1e20, 2, "100000000000000000000.00"},
      {0, 2, "0.00"},       {123.456, 1, "123.5"},  {-99.995, 2, "-100.00"}, {0.5, 0, "1"},
      {0.4, 0, "0"},        {-0.4, 0, "0"},     {-0.0, 2, "0.00"},    {999.9996, 3, "1000.000"},
      {123456789012.345, 2, "123456789012.35"}, {-4503599627370495.5, 0, "-4503599627370496"},
      {7, 0, "7"},          {0.125, 5, "0.12500"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed_text(c.in, c.decimals), c.out) << c.in;
}

TEST(AmountText, WidthsAndZeroForms) {
  struct Case {
    std::string_view in;
    int width;
    bool with_zero;
    std::string_view out;
  };
  const Case cases[] = {
      {"12,5", 9, false, "    12.50"},      {"12,5", 11, true, "      12.50"},
      {"0", 9, false, "         "},        {"0", 9, true, "     0.00"},
      {"", 11, false, "           "},      {"abc", 11, true, "       0.00"},
      {"1234567", 9, false, "         "},  {"1234567", 9, true, "     0.00"},
      {"123456,78", 9, false, "123456.78"}, {"1234567", 11, false, " 1234567.00"},
      {"-123456,78", 9, true, "     0.00"}, {"-123456,78", 11, false, " -123456.78"},
      {"1,005", 9, false, "     1.01"},     {"0,001", 9, false, "     0.00"},
      {"99999.995", 9, false, "100000.00"}, {"999999.995", 9, true, "     0.00"},
      {"5", 3, true, "0.00"},               {"5", 3, false, "   "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AMOUNT_TEXT(c.in, c.width, c.with_zero), c.out)
        << "'" << c.in << "' " << c.width << " " << c.with_zero;
}

TEST(AmountText, RealFormRoundsFirst) {
  struct Case {
    double in;
    int width;
    bool with_zero;
    std::string_view out;
  };
  const Case cases[] = {
      {2.675, 9, false, "     2.68"},     {-0.125, 11, false, "      -0.13"},
      {0.004, 9, false, "         "},     {0.004, 9, true, "     0.00"},
      {0.005, 9, false, "     0.01"},     {0, 11, true, "       0.00"},
      {1234567.0, 9, false, "         "}, {9999999.994, 11, true, " 9999999.99"},
      {9999999.995, 11, false, "10000000.00"}, {99999999.995, 11, false, "           "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AMOUNT_TEXT(c.in, c.width, c.with_zero), c.out)
        << c.in << " " << c.width << " " << c.with_zero;
}

}  // namespace
}  // namespace runtime
