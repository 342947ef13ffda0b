// The sixel encoder checked by decoding its output again.
#include "platform/sixel_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

struct DecodedSixel {
  int width = 0, height = 0;
  std::vector<int> pixels;                        // colour index, -1 unpainted
  std::vector<int> paints;                        // how often each pixel was painted
  std::array<std::array<int, 3>, 256> percent{};  // red, green, blue of each defined colour
  std::array<bool, 256> defined{};
  std::string error;
};

// A sixel reader of the subset the encoder may use: raster attributes, RGB colour
// definitions, colour selection, repeats, carriage return and line feed.
DecodedSixel decode_sixel(std::string_view s) {
  DecodedSixel d;
  auto fail = [&](std::string why) {
    d.error = std::move(why);
    return d;
  };
  if (s.substr(0, 3) != "\x1bPq") return fail("no DCS q");
  if (s.size() < 2 || s.substr(s.size() - 2) != "\x1b\\") return fail("no ST");
  std::size_t i = 3;
  auto number = [&] {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  if (s[i] != '"') return fail("no raster attributes");
  ++i;
  int values[4];
  for (int k = 0; k < 4; ++k) {
    values[k] = number();
    if (k < 3 && s[i++] != ';') return fail("raster attributes");
  }
  d.width = values[2];
  d.height = values[3];
  d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
  d.paints.assign(d.pixels.size(), 0);
  int colour = 0, x = 0, top = 0;
  while (i < s.size() - 2) {
    const char c = s[i];
    if (c == '#') {
      ++i;
      colour = number();
      if (s[i] == ';') {
        int v[4];
        for (int k = 0; k < 4; ++k) {
          if (s[i++] != ';') return fail("colour definition");
          v[k] = number();
        }
        if (v[0] != 2) return fail("not an RGB colour");
        d.percent[static_cast<std::size_t>(colour)] = {v[1], v[2], v[3]};
        d.defined[static_cast<std::size_t>(colour)] = true;
      }
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = number();
    }
    const char ch = s[i++];
    if (ch == '$') {
      x = 0;
    } else if (ch == '-') {
      x = 0;
      top += 6;
    } else if (ch >= 0x3F && ch <= 0x7E) {
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if (!(((ch - 0x3F) >> bit) & 1)) continue;
          const int y = top + bit;
          if (x >= d.width || y >= d.height) return fail("painted outside the picture");
          const auto at = static_cast<std::size_t>(y * d.width + x);
          d.pixels[at] = colour;
          ++d.paints[at];
        }
      }
    } else {
      return fail("unexpected byte " + std::to_string(static_cast<unsigned char>(ch)));
    }
  }
  return d;
}

// Every colour in bands and blocks, with single pixels that break up the runs.
int pattern_colour(int x, int y) {
  int c = (x / 40 + y / 30) % 16;
  if ((x * 7 + y * 3) % 211 == 0) c = (c + 5) % 16;
  return c;
}

TEST(SixelTest, AFullPictureComesBackWithItsPixelsAndColours) {
  Picture picture{640, 480, {}, {}};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.pixels.push_back(static_cast<std::uint8_t>(pattern_colour(x, y)));
  for (int c = 0; c < 16; ++c)
    picture.palette.push_back({static_cast<std::uint8_t>(c * 4), static_cast<std::uint8_t>(63 - c * 4),
                               static_cast<std::uint8_t>(c * 13 % 64)});
  const std::string sixel = encode_sixel(picture);
  const DecodedSixel d = decode_sixel(sixel);
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.width, 640);
  ASSERT_EQ(d.height, 480);
  std::size_t wrong = 0, twice = 0;
  for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
    if (d.pixels[p] != picture.pixels[p]) ++wrong;
    if (d.paints[p] != 1) ++twice;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(twice, 0u) << "every pixel painted exactly once";
  // Percentages lead back to the intensities 0 .. 63.
  for (std::size_t c = 0; c < 16; ++c) {
    ASSERT_TRUE(d.defined[c]) << c;
    const Rgb& rgb = picture.palette[c];
    const std::array<int, 3> original = {rgb.red, rgb.green, rgb.blue};
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(d.percent[c][static_cast<std::size_t>(k)], 100);
      EXPECT_EQ((d.percent[c][static_cast<std::size_t>(k)] * 63 + 50) / 100,
                original[static_cast<std::size_t>(k)])
          << "colour " << c << " component " << k;
    }
  }
  EXPECT_EQ(sixel.find('\n'), std::string::npos);
  EXPECT_NE(sixel[sixel.size() - 3], '-') << "no line feed after the last band";
}

TEST(SixelTest, EveryIntensityHasItsOwnPercentage) {
  for (int v = 0; v <= 63; ++v) EXPECT_EQ((intensity_percent(v) * 63 + 50) / 100, v) << v;
  EXPECT_EQ(intensity_percent(0), 0);
  EXPECT_EQ(intensity_percent(63), 100);
}

TEST(SixelTest, SmallPicturesWithPartialBandsAndRepeats) {
  // 10 x 8: two bands, the second only two rows high; colour 2 fills a row.
  Picture picture{10, 8, std::vector<std::uint8_t>(80, 0), {Rgb{0, 0, 0}, Rgb{63, 0, 0}, Rgb{0, 63, 0}}};
  for (int x = 0; x < 10; ++x) picture.pixels[static_cast<std::size_t>(7 * 10 + x)] = 2;
  picture.pixels[3] = 1;
  const std::string sixel = encode_sixel(picture);
  const DecodedSixel d = decode_sixel(sixel);
  ASSERT_EQ(d.error, "");
  for (std::size_t p = 0; p < picture.pixels.size(); ++p) EXPECT_EQ(d.pixels[p], picture.pixels[p]) << p;
  EXPECT_NE(sixel.find("!10"), std::string::npos) << "a row of one colour is one repeat";
}

TEST(SixelTest, APictureShortOfPixelsDrawsNothing) {
  EXPECT_EQ(encode_sixel(Picture{10, 8, std::vector<std::uint8_t>(79, 0), {Rgb{}}}), "");
  EXPECT_EQ(encode_sixel(Picture{0, 8, {}, {Rgb{}}}), "");
}

}  // namespace
}  // namespace platform
