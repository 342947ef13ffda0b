// The XSAM file format: header kinds, the layout rule and the header bytes.
//
// A file is a 3600-byte header, the status byte, the allocation table, per index a key
// area and an order table, then the data area. The layout rule fixes every offset from
// the index count n, the capacity C, the key lengths L_i and the record length R:
//   K_1 = 3601 + C, O_i = K_i + L_i * C, K_(i+1) = O_i + 2C, D = O_n + 2C, S = D + R * C.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vars/descriptor.h"

namespace recfiles {

inline constexpr std::int64_t kHeaderBytes = 3600;
inline constexpr std::int64_t kStatusOffset = 3600;
inline constexpr std::int64_t kAllocationOffset = 3601;
inline constexpr int kMaxIndexes = 5;
inline constexpr int kMaxFields = 100;
inline constexpr std::int32_t kMaxCapacity = 30000;
inline constexpr int kKindTextLength = 27;
inline constexpr int kDescriptionLength = 20;

inline constexpr char kStatusConsistent = 'J';
inline constexpr char kStatusChanging = 'N';
inline constexpr char kStatusUnfinished = 'X';
inline constexpr char kSlotUsed = '1';
inline constexpr char kSlotFree = ' ';

// Where the header's parts lie, in bytes from the start of the file. Every kind begins
// with its kind text and the description; XSAM then holds these longs and words, and per
// index i (0-based) one entry of three longs: L_i, O_i, K_i. The descriptors follow.
namespace header_at {
inline constexpr std::int64_t kKindText = 0;
inline constexpr std::int64_t kDescription = kKindText + kKindTextLength;
inline constexpr std::int64_t kNumbers = kDescription + kDescriptionLength + 1;  // after 1Ah
inline constexpr std::int64_t kDataOffset = kNumbers;  // D
inline constexpr std::int64_t kIndexCount = kDataOffset + 4;  // n, a word
inline constexpr std::int64_t kFieldCount = kIndexCount + 2;  // m, a word
inline constexpr std::int64_t kCapacity = kFieldCount + 2;  // C
inline constexpr std::int64_t kRecordLength = kCapacity + 4;  // R
inline constexpr std::int64_t kFileSize = kRecordLength + 4;  // S
inline constexpr std::int64_t kDataOffsetAgain = kFileSize + 4;  // D once more
inline constexpr std::int64_t kIndexEntries = kDataOffsetAgain + 4;
inline constexpr std::int64_t kIndexEntryBytes = 12;
constexpr std::int64_t key_length(int i) { return kIndexEntries + kIndexEntryBytes * i; }
constexpr std::int64_t order_offset(int i) { return key_length(i) + 4; }
constexpr std::int64_t key_offset(int i) { return key_length(i) + 8; }
}  // namespace header_at

enum FileKind : int { kKindXsam = 1, kKindMsam = 2, kKindSsam = 3 };

// "wuka software XSAM-Datei : " and its MSAM and SSAM forms (27 characters).
std::string kind_text(int kind);

struct XsamLayout {
  int kind = kKindXsam;
  int n = 0;  // indexes
  int m = 0;  // fields
  std::int64_t capacity = 0;
  std::int64_t record_length = 0;
  std::int64_t file_size = 0;
  std::int64_t data_offset = 0;
  std::array<std::int64_t, kMaxIndexes> key_length{};
  std::array<std::int64_t, kMaxIndexes> order_offset{};
  std::array<std::int64_t, kMaxIndexes> key_offset{};

  bool operator==(const XsamLayout&) const = default;
};

// Sets K_i, O_i, D and S from n, C, L_i and R.
void apply_layout_rule(XsamLayout& layout);

// Bytes the header of a kind uses: its numbers and the n + m descriptors.
std::int64_t header_used(int kind, int n, int m);
// Offset of the first descriptor in the header of a kind.
std::int64_t descriptor_offset(int kind, int n);

// The 3600 header bytes of an XSAM file: kind text, description blank-padded or cut to
// 20, 1Ah, the numbers, the key descriptors, the field descriptors, blanks.
std::string encode_xsam_header(const XsamLayout& layout, std::string_view description,
                               const std::vector<vars::Descriptor>& keys,
                               const std::vector<vars::Descriptor>& fields);

// Little-endian numbers.
void put_word(std::string& out, std::int16_t v);
void put_long(std::string& out, std::int32_t v);
// Replaces the long at offset at of a header.
void set_long(std::string& header, std::int64_t at, std::int64_t value);
std::int16_t get_word(const unsigned char* p);
std::int32_t get_long(const unsigned char* p);

}  // namespace recfiles
