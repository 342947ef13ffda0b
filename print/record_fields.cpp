#include "print/record_fields.h"

#include <algorithm>

namespace print {

void put_text_field(std::string& out, std::string_view text, std::size_t max) {
  const std::size_t n = std::min(text.size(), max);
  out.push_back(static_cast<char>(n));
  out.append(text.substr(0, n));
  out.append(max - n, '\0');
}

void put_int16(std::string& out, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

bool FieldReader::take(std::size_t n, std::string_view& out) {
  if (!ok_ || bytes_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  out = bytes_.substr(pos_, n);
  pos_ += n;
  return true;
}

std::string FieldReader::text(std::size_t max) {
  std::string_view field;
  if (!take(max + 1, field)) return {};
  const auto n = static_cast<unsigned char>(field[0]);
  if (n > max) {
    ok_ = false;
    return {};
  }
  return std::string(field.substr(1, n));
}

std::uint8_t FieldReader::byte(std::uint8_t max) {
  std::string_view field;
  if (!take(1, field)) return 0;
  const auto b = static_cast<std::uint8_t>(field[0]);
  if (b > max) {
    ok_ = false;
    return 0;
  }
  return b;
}

std::int16_t FieldReader::int16() {
  std::string_view field;
  if (!take(2, field)) return 0;
  const auto lo = static_cast<std::uint8_t>(field[0]);
  const auto hi = static_cast<std::uint8_t>(field[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

}  // namespace print
