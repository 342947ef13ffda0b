#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Whether a value rounds to zero, told without rounding, agrees with ROUND2 on either side of
// the half cent, far off it, and for what is not a number.
TEST(Round2, RoundsToZeroAgreesWithTheRounding) {
  std::vector<double> values = {0,    -0.0, 1e-300, 0.0049, 0.01, -0.01, 123.45, 1e300,
                                -1e300, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (const double half : {0.005, -0.005}) {
    double below = half, above = half;
    for (int i = 0; i < 50; ++i) {
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, 2 * half));
    }
    values.push_back(half);
  }
  for (const double v : values) EXPECT_EQ(rounds_to_zero(v), ROUND2(v) == 0) << std::hexfloat << v;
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


TEST(AmountText, ZerosHalvesAndLargeAmounts) {
  struct Case {
    double in;
    int width;
    bool with_zero;
    std::string_view out;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {-0.0, 11, true, "       0.00"},        {-0.0, 11, false, "           "},
      {-0.004, 11, false, "           "},     {-0.005, 11, false, "      -0.01"},
      {1.005, 9, false, "     1.01"},         {-1.005, 9, false, "    -1.01"},
      {1.015, 9, false, "     1.02"},         {2.345, 9, false, "     2.35"},
      {0.285, 9, false, "     0.29"},         {-2.675, 11, true, "      -2.68"},
      {1234567.125, 11, false, " 1234567.13"}, {0.1 + 0.2, 9, false, "     0.30"},
      {226.5, 11, true, "     226.50"},       {-19.0, 11, true, "     -19.00"},
      {99999999.99, 11, false, "99999999.99"}, {-9999999.99, 11, false, "-9999999.99"},
      {-99999999.99, 11, true, "       0.00"}, {9999999999999.99, 16, false, "9999999999999.99"},
      {9999999999999.994, 17, false, " 9999999999999.99"}, {1e13, 17, false, "10000000000000.00"},
      {123456789012.345, 15, false, "123456789012.35"}, {1e20, 11, true, "       0.00"},
      {1e-300, 9, true, "     0.00"},        {5e-324, 9, false, "         "},
      {inf, 9, true, "     0.00"},          {-inf, 9, false, "         "},
      {std::nan(""), 11, true, "       0.00"}, {9999999999999.998, 17, false, "10000000000000.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AMOUNT_TEXT(c.in, c.width, c.with_zero), c.out)
        << c.in << " " << c.width << " " << c.with_zero;
}

// The rules written out on the decimal text of fixed_text: ROUND2 reads the text back; the
// amount layout shows it unless it is 0 (or too wide), and a text of more than 15
// significant digits is laid out from ROUND2's value.
double round2_by_text(double r) {
  if (!std::isfinite(r)) return r;
  if (std::fabs(r) < 0.005) return 0;
  const std::string text = fixed_text(r, 2);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

std::string amount_by_text(double value, int width, bool with_zero) {
  std::string digits = std::isfinite(value) ? fixed_text(value, 2) : "";
  if (digits.size() > 16 + (digits[0] == '-' ? 1u : 0u)) {
    value = round2_by_text(value);
    digits = fixed_text(value, 2);
  }
  const auto w = static_cast<std::size_t>(width);
  if (value == 0 || digits.empty() || digits == "0.00" || digits.size() > w)
    digits = with_zero ? "0.00" : "";
  return std::string(w - std::min(w, digits.size()), ' ') + digits;
}

// Amounts as they are typed (whole cents) and the halves between them, each with its
// neighbouring doubles, and doubles of every size; of both signs.
std::vector<double> amounts_to_compare() {
  std::mt19937_64 random(20261224);
  std::vector<double> values;
  for (std::uint64_t limit : {1000ull, 100000000ull, 1000000000000000ull}) {
    std::uniform_int_distribution<std::uint64_t> cents(0, limit);
    for (int i = 0; i < 4000; ++i) {
      const auto c = static_cast<double>(cents(random));
      for (double v : {c / 100, (c + 0.5) / 100}) {
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::nextafter(v, 1e300));
      }
    }
  }
  std::uniform_real_distribution<double> exponent(-4, 18);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, std::floor(exponent(random))));
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  return values;
}

TEST(AmountText, SameAsTheRulesOnTheDecimalText) {
  int differences = 0;
  for (double v : amounts_to_compare()) {
    for (int width : {11, 20}) {
      const std::string want = amount_by_text(v, width, width == 11);
      if (AMOUNT_TEXT(v, width, width == 11) != want && ++differences <= 10)
        ADD_FAILURE() << std::hexfloat << v << " " << width << ": '" << AMOUNT_TEXT(v, width, width == 11)
                      << "' instead of '" << want << "'";
    }
    const double want = round2_by_text(v);
    if ((ROUND2(v) != want || std::signbit(ROUND2(v)) != std::signbit(want)) && ++differences <= 10)
      ADD_FAILURE() << std::hexfloat << v << ": ROUND2 " << ROUND2(v) << " instead of " << want;
  }
  EXPECT_EQ(differences, 0);
}

// Typed numbers of every length, with what may follow them, against from_chars on the
// text with its first comma made a point.
TEST(TextToReal, SameAsTheDecimalReadingOfTheText) {
  std::mt19937_64 random(4711);
  const std::string_view signs[] = {"", "-", "+"};
  const std::string_view tails[] = {"", " ", "  12", "x", ",5", ".7", "e3", "E-2", ",", "-", "."};
  int differences = 0;
  for (int i = 0; i < 50000; ++i) {
    std::string t(signs[random() % 3]);
    const auto whole = static_cast<int>(random() % 18), decimals = static_cast<int>(random() % 8);
    for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0) t += random() % 2 ? '.' : ',';
    for (int k = 0; k < decimals; ++k) t += static_cast<char>('0' + random() % 10);
    t += tails[random() % std::size(tails)];
    std::string read = t.substr(std::min(t.find_first_not_of(' '), t.size()));
    if (const std::size_t comma = read.find(','); comma != std::string::npos) read[comma] = '.';
    const bool negative = !read.empty() && read[0] == '-';
    if (!read.empty() && (read[0] == '+' || read[0] == '-')) read.erase(0, 1);
    // Nothing read is 0 whatever the sign.
    double want = 0;
    if (!read.empty() && read[0] != '-' && read[0] != '+' &&
        std::from_chars(read.data(), read.data() + read.size(), want).ec == std::errc() && negative)
      want = -want;
    const double got = TEXT_TO_REAL(t);
    if ((got != want || std::signbit(got) != std::signbit(want)) && ++differences <= 10)
      ADD_FAILURE() << "'" << t << "': " << got << " instead of " << want;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace runtime
