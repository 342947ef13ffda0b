// The variable descriptor: the 35-byte record that describes one named variable. Record
// files keep it byte for byte in their headers, so its layout never changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vars {

inline constexpr int kDescriptorBytes = 35;
inline constexpr int kNameLength = 20;
inline constexpr int kMaxElementSize = 255;  // every value passes through a 255-character text
inline constexpr int kStoreSize = 30000;

// Type codes.
inline constexpr std::int16_t kTypeS = 0, kTypeN = 1, kTypeB = 2, kTypeK = 3, kTypeH = 4,
                              kTypeT = 5, kTypeD1 = 6, kTypeD2 = 7, kTypeD3 = 8, kTypeD4 = 9,
                              kTypeG = 10, kTypeL = 11, kTypeZ = 12;

// A code outside 0..12 comes only from a descriptor another program wrote; such variables
// are kept as plain blank-padded texts.
constexpr bool is_foreign_type(int type_code) { return type_code < kTypeS || type_code > kTypeZ; }

using NameField = std::array<char, 1 + kNameLength>;

// Name length 0 and 20 blanks: the name field of a free descriptor.
constexpr NameField blank_name_field() {
  NameField f{};
  for (std::size_t i = 1; i < f.size(); ++i) f[i] = ' ';
  return f;
}

struct Descriptor {
  // The name as a length-prefixed text: the length byte, then 20 characters. Descriptors
  // built here have blanks after the name; one read from a file keeps what its writer left.
  NameField name_field = blank_name_field();
  std::int16_t type_code = 0;
  std::int16_t element_size = 0;
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::int16_t count = 0;
  std::int16_t total_size = 0;
  std::int16_t store_offset = 0;  // 1-based position of element 1 in the value store

  // The name's characters (a length byte above 20 counts as 20).
  std::string name() const;
  // Sets the name cut to 20 characters, blanks after it.
  void set_name(std::string_view name);

  bool operator==(const Descriptor&) const = default;
};

// The 35 bytes of a descriptor: name field, then the seven 16-bit numbers little-endian.
std::string encode_descriptor(const Descriptor& d);
// The descriptor in the first 35 bytes; nullopt when there are fewer. Nothing is checked:
// see descriptor_is_valid.
std::optional<Descriptor> decode_descriptor(std::string_view bytes);

// Whether a descriptor (typically read from a file) can be declared: a name of 1 to 20
// characters, an element size of 1 to 255, a count of at least 1, a total size equal to
// count x element size and within the value store, width and decimals 0 to 255.
bool descriptor_is_valid(const Descriptor& d);

}  // namespace vars
