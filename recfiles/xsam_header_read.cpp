/*
 * Turns the numbers of a stored header into a layout in two steps. read_header_numbers fills a
 * StoredHeader, reading in sequence after a single seek, so the order of the calls is the order of
 * the fields in the file. check_header_numbers then compares those numbers with a layout computed
 * afresh by apply_layout_rule.
 */
#include "recfiles/xsam_header_read.h"

#include <limits>

#include "recfiles/net_io.h"
#include "recfiles/xsam.h"
#include "runtime/text.h"
#include "vars/descriptor.h"

namespace recfiles {

namespace {

// The word is signed: stored bytes FF FF arrive as -1, which the later range checks refuse.
bool read_word(int handle, std::int64_t& v) {
  std::int16_t w = 0;
  const std::int16_t r = NET_READ_WORD(handle, w);
  v = w;
  return r == 0;
}

bool read_long(int handle, std::int64_t& v) {
  std::int32_t l = 0;
  const std::int16_t r = NET_READ_LONG(handle, l);
  v = l;
  return r == 0;
}

}  // namespace

int read_header_numbers(int handle, int kind, StoredHeader& out) {
  XsamLayout& h = out.numbers;
  h = XsamLayout{};
  h.kind = kind;
  std::int64_t n = 0, m = 0;
  if (NET_SEEK(handle, static_cast<std::int32_t>(header_at::kNumbers)) != 0)
    return xsam_error::kRead;
  if (kind == kKindXsam) {
    if (!read_long(handle, h.data_offset) || !read_word(handle, n) || !read_word(handle, m) ||
        !read_long(handle, h.capacity) || !read_long(handle, h.record_length) ||
        !read_long(handle, h.file_size) || !read_long(handle, out.data_offset_again))
      return xsam_error::kRead;
    // n bounds the loop below and its array indexes, so it cannot wait for check_header_numbers as
    // m does.
    if (n < 1 || n > kMaxIndexes) return xsam_error::kBadLayout;
    h.n = static_cast<int>(n);
    h.m = static_cast<int>(m);
    for (int i = 0; i < h.n; ++i)
      if (!read_long(handle, h.key_length[i]) || !read_long(handle, h.order_offset[i]) ||
          !read_long(handle, h.key_offset[i]))
        return xsam_error::kRead;
    return 0;
  }
  h.n = kind == kKindMsam ? 2 : 1;
  for (int i = 0; i < h.n; ++i)
    if (!read_word(handle, h.key_length[i])) return xsam_error::kRead;
  if (!read_word(handle, h.record_length) || !read_word(handle, m) ||
      !read_word(handle, h.capacity) || !read_long(handle, h.data_offset))
    return xsam_error::kRead;
  h.m = static_cast<int>(m);
  // Stored only once here; the copy lets the later comparison of both offsets hold.
  out.data_offset_again = h.data_offset;
  // The offsets these headers leave out follow from the layout rule.
  XsamLayout derived = h;
  apply_layout_rule(derived);
  // The derived data offset is not taken over, so the stored one still gets compared with the
  // rule.
  h.key_offset = derived.key_offset;
  h.order_offset = derived.order_offset;
  h.file_size = derived.file_size;
  return 0;
}

int check_header_numbers(const StoredHeader& stored, XsamLayout& layout, std::string& argument) {
  const XsamLayout& h = stored.numbers;
  argument.clear();
  if (h.capacity < 1 || h.capacity > kMaxCapacity) {
    argument = runtime::LONGINT_TEXT(static_cast<std::int32_t>(h.capacity));
    return xsam_error::kTooManyRecords;
  }
  if (h.n < 1 || h.n > kMaxIndexes || h.m < 1 || h.m > kMaxFields) return xsam_error::kBadLayout;
  if (h.record_length < 1) return xsam_error::kBadLayout;
  for (int i = 0; i < h.n; ++i)
    if (h.key_length[i] < 1 || h.key_length[i] > vars::kStoreSize) return xsam_error::kBadLayout;
  if (header_used(h.kind, h.n, h.m) > kHeaderBytes) return xsam_error::kBadLayout;

  // For example, one index with L = 6, C = 100 and R = 62 gives keys at 3701, order at 4301, data
  // at 4501 and a size of 10701.
  XsamLayout expected = h;
  apply_layout_rule(expected);
  if (expected.file_size > std::numeric_limits<std::int32_t>::max()) return xsam_error::kBadLayout;
  if (expected.data_offset != h.data_offset || expected.data_offset != stored.data_offset_again ||
      expected.file_size != h.file_size)
    return xsam_error::kBadLayout;
  for (int i = 0; i < h.n; ++i)
    if (expected.key_offset[i] != h.key_offset[i] || expected.order_offset[i] != h.order_offset[i])
      return xsam_error::kBadLayout;
  // Assigned only after the last check, so a failure leaves the caller's layout untouched.
  layout = expected;
  return 0;
}

}  // namespace recfiles
