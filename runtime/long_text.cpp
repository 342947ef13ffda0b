#include "runtime/long_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/context.h"

namespace runtime {

LongText& long_text_buffer(int n) {
  auto& all = ctx().rt.long_texts;
  if (n < 1 || n >= static_cast<int>(all.size())) {
    std::fprintf(stderr, "long_text_buffer: no buffer %d\n", n);
    std::abort();
  }
  return all[n];
}

void LONG_TEXT_ALLOC(LongText& b, std::uint16_t capacity) {
  b.chars = std::make_unique<char[]>(capacity == 0 ? 1 : capacity);
  b.capacity = capacity;
  b.used = 0;
}

void LONG_TEXT_FREE(LongText& b) {
  if (b.capacity == 0) return;
  b.chars.reset();
  b.capacity = 0;
  b.used = 0;
}

void LONG_TEXT_SET(LongText& b, std::string_view t1, std::string_view t2, std::string_view t3,
                   std::string_view t4) {
  const std::size_t total = t1.size() + t2.size() + t3.size() + t4.size();
  if (total > b.capacity) return;
  char* out = b.chars.get();
  for (std::string_view t : {t1, t2, t3, t4}) {
    if (!t.empty()) std::memcpy(out, t.data(), t.size());
    out += t.size();
  }
  b.used = static_cast<std::uint16_t>(total);
}

void LONG_TEXT_FILL(LongText& b, int p, int n, char c) {
  if (p < 1 || n <= 0 || p > b.used + 1) return;
  const int last = std::min<int>(p + n - 1, b.capacity);  // n is cut at the capacity
  if (last < p) return;
  std::memset(b.chars.get() + p - 1, static_cast<unsigned char>(c), last - p + 1);
  if (last > b.used) b.used = static_cast<std::uint16_t>(last);
}

std::string LONG_TEXT_GET(const LongText& b, int p, int n) {
  if (p < 1 || n <= 0 || p > b.used) return {};
  const int count = std::min(n, b.used - p + 1);
  return std::string(b.chars.get() + p - 1, count);
}

void LONG_TEXT_PUT(LongText& b, int p, int n, std::string_view t) {
  if (p < 1 || n <= 0) return;
  int count = std::min<int>(n, static_cast<int>(t.size()));
  count = std::min(count, b.capacity - p + 1);
  if (count <= 0) return;
  std::memcpy(b.chars.get() + p - 1, t.data(), count);
}

int LONG_TEXT_POS(int start, const LongText& b, char c) {
  if (start <= 0) start = 1;
  for (int p = start; p <= b.used; ++p)
    if (b.chars[p - 1] == c) return p;
  return 0;
}

}  // namespace runtime
