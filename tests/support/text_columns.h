// Test support: expected screen rows, printed lines and fixed-width fields written out by
// hand as blanks, texts padded to a width and texts aligned right in a width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_text {

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// text filled with blanks to width, or cut to it.
inline std::string pad(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// text behind blanks up to width; a longer text stays whole.
inline std::string right(std::string_view text, std::size_t width) {
  return blanks(width > text.size() ? width - text.size() : 0) + std::string(text);
}

}  // namespace test_text
