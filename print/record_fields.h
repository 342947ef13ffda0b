// Fields of the installation files: length-prefixed texts and little-endian numbers.
//
// Writers fill a text field to its full size with zero bytes after the text. Readers never
// go past the end of what was read, and refuse a length byte above the field's maximum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace print {

// Appends a length byte and text (cut to max) and pads the field to max + 1 bytes.
void put_text_field(std::string& out, std::string_view text, std::size_t max);
void put_int16(std::string& out, std::int16_t value);

// Reads fields from a block of bytes; the first failure sticks, later reads give nothing.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  std::string text(std::size_t max);
  std::uint8_t byte(std::uint8_t max = 255);
  bool flag() { return byte(1) != 0; }
  std::int16_t int16();

  bool ok() const { return ok_; }

 private:
  bool take(std::size_t n, std::string_view& out);
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace print
