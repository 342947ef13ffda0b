#include "recfiles/xsam_format.h"

#include <cassert>

namespace recfiles {

std::string kind_text(int kind) {
  const char* letters = kind == kKindMsam ? "MSAM" : kind == kKindSsam ? "SSAM" : "XSAM";
  return std::string("wuka software ") + letters + "-Datei : ";
}

void apply_layout_rule(XsamLayout& l) {
  const std::int64_t c = l.capacity;
  std::int64_t next = kAllocationOffset + c;
  for (int i = 0; i < kMaxIndexes; ++i) {
    if (i < l.n) {
      l.key_offset[i] = next;
      l.order_offset[i] = next + l.key_length[i] * c;
      next = l.order_offset[i] + 2 * c;
    } else {
      l.key_offset[i] = l.order_offset[i] = 0;
    }
  }
  l.data_offset = next;
  l.file_size = l.data_offset + l.record_length * c;
}

std::int64_t descriptor_offset(int kind, int n) {
  switch (kind) {
    // Key lengths, R, m and C as words, then D.
    case kKindMsam:
      return header_at::kNumbers + 5 * 2 + 4;
    case kKindSsam:
      return header_at::kNumbers + 4 * 2 + 4;
    default:
      return header_at::key_length(n);
  }
}

std::int64_t header_used(int kind, int n, int m) {
  return descriptor_offset(kind, n) + vars::kDescriptorBytes * (static_cast<std::int64_t>(n) + m);
}

void put_word(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void put_long(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void set_long(std::string& header, std::int64_t at, std::int64_t value) {
  std::string bytes;
  put_long(bytes, static_cast<std::int32_t>(value));
  header.replace(static_cast<std::size_t>(at), 4, bytes);
}

std::int16_t get_word(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::int32_t get_long(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<std::int32_t>(u);
}

std::string encode_xsam_header(const XsamLayout& l, std::string_view description,
                               const std::vector<vars::Descriptor>& keys,
                               const std::vector<vars::Descriptor>& fields) {
  std::string h = kind_text(kKindXsam);
  std::string d(description.substr(0, kDescriptionLength));
  d.resize(kDescriptionLength, ' ');
  h += d;
  h.push_back('\x1A');
  assert(h.size() == header_at::kNumbers);
  auto l32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
  put_long(h, l32(l.data_offset));
  put_word(h, static_cast<std::int16_t>(l.n));
  put_word(h, static_cast<std::int16_t>(l.m));
  put_long(h, l32(l.capacity));
  put_long(h, l32(l.record_length));
  put_long(h, l32(l.file_size));
  put_long(h, l32(l.data_offset));
  assert(h.size() == header_at::kIndexEntries);
  for (int i = 0; i < l.n; ++i) {
    put_long(h, l32(l.key_length[i]));
    put_long(h, l32(l.order_offset[i]));
    put_long(h, l32(l.key_offset[i]));
  }
  assert(h.size() == static_cast<std::size_t>(descriptor_offset(kKindXsam, l.n)));
  for (const auto& k : keys) h += vars::encode_descriptor(k);
  for (const auto& f : fields) h += vars::encode_descriptor(f);
  // The caller has checked that the used part fits; blanks fill the rest.
  h.resize(static_cast<std::size_t>(kHeaderBytes), ' ');
  return h;
}

}  // namespace recfiles
