// CP437, the character set of every text inside the programs, and its Unicode forms.
//
// Source files are UTF-8; a literal written with the _cp suffix ("Bitte Taste drücken!"_cp)
// is converted to CP437 bytes at compile time, so texts stand in the code as they read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point of every CP437 byte. Bytes 1..31 and 127 are the PC glyphs
// (smileys, arrows, house); byte 0 is shown as a blank.
inline constexpr std::array<char32_t, 256> kToUnicode = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The CP437 byte of a code point, or -1 when CP437 has none. Control characters
// (below 32 and 127) map to themselves so that typed keys keep their codes.
constexpr int from_unicode(char32_t cp) {
  if (cp < 32 || cp == 127) return static_cast<int>(cp);
  if (cp < 127) return static_cast<int>(cp);
  for (int b = 128; b < 256; ++b)
    if (kToUnicode[b] == cp) return b;
  // The glyph forms of the control bytes, for text pasted from a CP437 rendering.
  for (int b = 1; b < 32; ++b)
    if (kToUnicode[b] == cp) return b;
  if (cp == U'\u2302') return 127;
  // Common equivalents CP437 writes with one of its own glyphs.
  if (cp == U'\u03B2') return 0xE1;  // Greek beta drawn as sharp s
  if (cp == U'\u2211') return 0xE4;  // n-ary sum drawn as sigma
  if (cp == U'\u03BC') return 0xE6;  // Greek mu drawn as micro sign
  return -1;
}

inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// Decodes the code point at i and moves i past it; a malformed or truncated sequence gives
// kBadUtf8 and moves i one byte on.
constexpr char32_t decode_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  char32_t cp;
  int extra;
  if (b0 < 0x80) {
    cp = b0, extra = 0;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F, extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F, extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07, extra = 3;
  } else {
    ++i;
    return kBadUtf8;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kBadUtf8;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto bk = static_cast<unsigned char>(s[i + k]);
    if ((bk & 0xC0) != 0x80) {
      ++i;
      return kBadUtf8;
    }
    cp = (cp << 6) | (bk & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t cp);

// The UTF-8 form of a CP437 text (byte 0 becomes a blank).
std::string to_utf8(std::string_view cp437_text);

// Decodes UTF-8 to CP437. Characters without a CP437 form are dropped; malformed bytes too.
std::string from_utf8(std::string_view utf8_text);

// ---- compile-time conversion of UTF-8 literals -------------------------------------------

template <std::size_t N>
struct Utf8Literal {
  char data[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) data[i] = s[i];
  }
};

template <std::size_t N>
struct Cp437Buffer {
  std::array<char, N> bytes{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp437Buffer<N> convert_literal(const Utf8Literal<N>& lit) {
  Cp437Buffer<N> out;
  const std::string_view text(lit.data, N - 1);  // without the terminating zero
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = decode_utf8(text, i);
    if (cp == kBadUtf8) throw "malformed UTF-8 in a _cp literal";
    const int b = from_unicode(cp);
    if (b < 0) throw "character without a CP437 form in a _cp literal";
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal L>
struct LiteralStorage {
  static constexpr auto value = convert_literal(L);
};

}  // namespace cp437

// "Grüße"_cp is the CP437 text of the literal, as a std::string_view onto static storage.
template <cp437::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return {cp437::LiteralStorage<L>::value.bytes.data(), cp437::LiteralStorage<L>::value.size};
}
