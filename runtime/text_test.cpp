#include "runtime/text.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/cp437.h"

namespace runtime {
namespace {

TEST(Upper, GermanAndAccentedLettersByTable) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"abc xyz 019", "ABC XYZ 019"},
      {"Müller Straße"_cp, "MÜLLER STRAßE"_cp},  // sharp s has no capital and stays
      {"äöü"_cp, "ÄÖÜ"_cp},
      {"éåçæñ"_cp, "ÉÅÇÆÑ"_cp},
      {"âàá êëè ïîìí ôòó ûùú ÿ"_cp, "AAA EEE IIII OOO UUU Y"},
      {"ÄÖÜÉ"_cp, "ÄÖÜÉ"_cp},           // capitals stay
      {"ßµ±½"_cp, "ßµ±½"_cp},           // other characters stay
      {"@[`{", "@[`{"},                 // the neighbours of the letters stay
  };
  for (const auto& c : cases) EXPECT_EQ(UPPER(c.in), c.out) << cp437::to_utf8(c.in);
}

TEST(Upper, EveryByteMapsToItselfOrItsCapital) {
  // No byte outside the table may change: check all 256 against the letters listed.
  const std::string_view lower = "abcdefghijklmnopqrstuvwxyzüäöéåçæñâàáêëèïîìíôòóûùúÿ"_cp;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (lower.find(c) == std::string_view::npos) EXPECT_EQ(upper_char(c), c) << b;
    else EXPECT_NE(upper_char(c), c) << b;
  }
}

TEST(TextParts, CutAndClip) {
  EXPECT_EQ(SPACES(0), "");
  EXPECT_EQ(SPACES(-3), "");
  EXPECT_EQ(SPACES(3), "   ");
  EXPECT_EQ(REPLICATE(4, '-'), "----");
  EXPECT_EQ(REPLICATE(0, '-'), "");

  EXPECT_EQ(LEFT_PART("Rechnung", 4), "Rech");
  EXPECT_EQ(LEFT_PART("Rech", 10), "Rech");
  EXPECT_EQ(LEFT_PART("Rech", 0), "");
  EXPECT_EQ(RIGHT_PART("Rechnung", 4), "nung");
  EXPECT_EQ(RIGHT_PART("nung", 10), "nung");
  EXPECT_EQ(RIGHT_PART("nung", 0), "");
}

TEST(TextParts, MidPart) {
  struct Case {
    int p, n;
    std::string_view out;
  };
  const Case cases[] = {
      {1, 3, "abc"}, {4, 3, "def"}, {5, 10, "ef"}, {6, 1, "f"}, {7, 1, ""},
      {100, 5, ""},  {2, 0, ""},    {3, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MID_PART("abcdef", c.p, c.n), c.out) << c.p << "," << c.n;
}

TEST(TextParts, PutTextNeverLengthens) {
  struct Case {
    int p;
    std::string_view s, out;
  };
  const Case cases[] = {
      {1, "XY", "XYcdef"},   {5, "XY", "abcdXY"}, {5, "XYZ", "abcdXY"},
      {6, "XYZ", "abcdeX"},  {7, "XYZ", "abcdef"}, {0, "XY", "abcdef"},
      {3, "", "abcdef"},
  };
  for (const auto& c : cases) {
    std::string t = "abcdef";
    PUT_TEXT(t, c.p, c.s);
    EXPECT_EQ(t, c.out) << c.p << " " << c.s;
  }
}

TEST(TextParts, PosFrom) {
  struct Case {
    int start;
    std::string_view s;
    int pos;
  };
  const Case cases[] = {
      {0, "ab", 1}, {1, "ab", 1}, {2, "ab", 4}, {4, "ab", 4}, {5, "ab", 0},
      {1, "b", 2},  {3, "ba", 0}, {1, "", 0},   {9, "a", 0},  {6, "b", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(POS_FROM(c.start, "abcab", c.s), c.pos) << c.start << c.s;
}

TEST(TextParts, Trim) {
  std::string t = "  a b  ";
  TRIM_RIGHT(t);
  EXPECT_EQ(t, "  a b");
  t = "   ";
  TRIM_RIGHT(t);
  EXPECT_EQ(t, "");
  EXPECT_EQ(TRIM("  a b  "), "a b");
  EXPECT_EQ(TRIM("    "), "");
  EXPECT_EQ(TRIM(""), "");
}

TEST(NumberTexts, DecimalWithoutPadding) {
  EXPECT_EQ(INT_TEXT(0), "0");
  EXPECT_EQ(INT_TEXT(-42), "-42");
  EXPECT_EQ(LONGINT_TEXT(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(TWO_DIGITS(0), "00");
  EXPECT_EQ(TWO_DIGITS(7), "07");
  EXPECT_EQ(TWO_DIGITS(12), "12");
  EXPECT_EQ(TWO_DIGITS(2024), "2024");
}

}  // namespace
}  // namespace runtime
