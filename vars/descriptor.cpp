/*
 * Converts descriptors between the struct and their fixed byte record, and checks whether one read
 * from outside can be declared. Encoding and decoding walk the same seven numbers in the same
 * order behind the name field, so a change to one list needs the same change in the other.
 * Decoding accepts any values; the validity check is a separate step for the caller.
 */
#include "vars/descriptor.h"

#include <algorithm>

namespace vars {

namespace {

// Seven two-byte numbers from 21 on fill the record to 35 bytes.
constexpr std::size_t kNumbersOffset = 1 + kNameLength;  // 21

void put16(std::string& out, std::size_t at, std::int16_t v) {
  // Unsigned first, so that a negative number splits into plain bytes: -1 becomes FF FF.
  const auto u = static_cast<std::uint16_t>(v);
  out[at] = static_cast<char>(u & 0xFF);
  out[at + 1] = static_cast<char>(u >> 8);
}

std::int16_t get16(std::string_view in, std::size_t at) {
  // Without the unsigned step a byte of 80h or more would be sign-extended and spoil the high
  // half.
  const auto lo = static_cast<unsigned char>(in[at]);
  const auto hi = static_cast<unsigned char>(in[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

}  // namespace

std::string Descriptor::name() const {
  const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(name_field[0]), kNameLength);
  return std::string(name_field.data() + 1, n);
}

void Descriptor::set_name(std::string_view name) {
  // Blanks the field first, so a shorter name leaves nothing of a longer one behind.
  name_field = blank_name_field();
  const std::size_t n = std::min<std::size_t>(name.size(), kNameLength);
  name_field[0] = static_cast<char>(n);
  std::copy_n(name.begin(), n, name_field.begin() + 1);
}

std::string encode_descriptor(const Descriptor& d) {
  std::string out(kDescriptorBytes, '\0');
  std::copy(d.name_field.begin(), d.name_field.end(), out.begin());
  const std::int16_t numbers[] = {d.type_code, d.element_size, d.width,       d.decimals,
                                  d.count,     d.total_size,   d.store_offset};
  std::size_t at = kNumbersOffset;
  for (std::int16_t v : numbers) {
    put16(out, at, v);
    at += 2;
  }
  return out;
}

std::optional<Descriptor> decode_descriptor(std::string_view bytes) {
  if (bytes.size() < static_cast<std::size_t>(kDescriptorBytes)) return std::nullopt;
  Descriptor d;
  std::copy_n(bytes.begin(), d.name_field.size(), d.name_field.begin());
  std::int16_t* numbers[] = {&d.type_code, &d.element_size, &d.width,       &d.decimals,
                             &d.count,     &d.total_size,   &d.store_offset};
  std::size_t at = kNumbersOffset;
  for (std::int16_t* v : numbers) {
    *v = get16(bytes, at);
    at += 2;
  }
  return d;
}

// The type code and the store offset are not looked at: foreign types are allowed, and declaring
// assigns a new offset.
bool descriptor_is_valid(const Descriptor& d) {
  const int name_length = static_cast<unsigned char>(d.name_field[0]);
  if (name_length < 1 || name_length > kNameLength) return false;
  if (d.element_size < 1 || d.element_size > kMaxElementSize) return false;
  if (d.count < 1) return false;
  // Multiplied as long, because two 16-bit factors can exceed the 16-bit total.
  const long total = static_cast<long>(d.count) * d.element_size;
  if (total != d.total_size || total > kStoreSize) return false;
  if (d.width < 0 || d.width > 255 || d.decimals < 0 || d.decimals > 255) return false;
  return true;
}

}  // namespace vars
