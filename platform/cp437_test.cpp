#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cp437 {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> glyphs;
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(from_unicode(kToUnicode[b]), b);
    glyphs.insert(kToUnicode[b]);
  }
  EXPECT_EQ(glyphs.size(), 255u) << "two bytes share a glyph";
  EXPECT_EQ(kToUnicode[0], U' ') << "byte 0 shows as a blank";

  // The whole table through UTF-8 and back.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(from_utf8(to_utf8(all)), all);
  EXPECT_EQ(to_utf8(std::string(1, '\0')), " ");
}

TEST(Cp437, ControlCodesKeepTheirValues) {
  for (int b = 1; b < 32; ++b) EXPECT_EQ(from_unicode(static_cast<char32_t>(b)), b);
  EXPECT_EQ(from_unicode(127), 127);
  // Look-alikes CP437 draws with one of its own glyphs.
  EXPECT_EQ(from_unicode(U'\u03B2'), 0xE1);
  EXPECT_EQ(from_unicode(U'\u03BC'), 0xE6);
  EXPECT_EQ(from_unicode(U'\u20AC'), -1);
}

TEST(Cp437, LiteralsConvertAtCompileTime) {
  constexpr std::string_view gruesse = "Grüße"_cp;
  static_assert(gruesse.size() == 5);
  EXPECT_EQ(gruesse, std::string_view("Gr\x81\xE1" "e"));
  EXPECT_EQ("Bitte Taste drücken!"_cp, std::string_view("Bitte Taste dr\x81" "cken!"));
  EXPECT_EQ("ÄÖÜäöü"_cp, std::string_view("\x8E\x99\x9A\x84\x94\x81"));
  EXPECT_EQ("╔═╗"_cp, std::string_view("\xC9\xCD\xBB"));
  EXPECT_EQ(""_cp, std::string_view());
}

TEST(Cp437, FromUtf8DropsMalformedBytesAndForeignCharacters) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"Grüße", "Gr\x81\xE1" "e"},
      {"a\x80" "b", "ab"},            // stray continuation byte
      {"a\xC3" "b", "ab"},            // lead byte without continuation
      {"a\xFF" "b", "ab"},            // never valid in UTF-8
      {"a\xE2\x82", "a"},             // truncated at the end
      {"1 €", "1 "},                  // no CP437 form
      {"\xF0\x9F\x98\x80ok", "ok"},   // outside the BMP, no CP437 form
      {"µ", "\xE6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(from_utf8(c.utf8), c.cp437);
  }
}

}  // namespace
}  // namespace cp437
