#include "runtime/text.h"

#include <array>

#include "platform/cp437.h"

namespace runtime {

namespace {

constexpr std::array<char, 256> make_upper_table() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<char>(c - 'a' + 'A');
  constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
      {"üäöéåçæñ"_cp, "ÜÄÖÉÅÇÆÑ"_cp}, {"âàá"_cp, "AAA"}, {"êëè"_cp, "EEE"},
      {"ïîìí"_cp, "IIII"},           {"ôòó"_cp, "OOO"}, {"ûùú"_cp, "UUU"},
      {"ÿ"_cp, "Y"},
  };
  for (const auto& [from, to] : kPairs)
    for (std::size_t i = 0; i < from.size(); ++i)
      t[static_cast<unsigned char>(from[i])] = to[i];
  return t;
}

constexpr auto kUpper = make_upper_table();

}  // namespace

std::string SPACES(int n) { return n > 0 ? std::string(n, ' ') : std::string(); }

std::string REPLICATE(int n, char c) { return n > 0 ? std::string(n, c) : std::string(); }

std::string LEFT_PART(std::string_view t, int n) {
  if (n <= 0) return {};
  return std::string(t.substr(0, static_cast<std::size_t>(n)));
}

std::string RIGHT_PART(std::string_view t, int n) {
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= t.size()) return std::string(t);
  return std::string(t.substr(t.size() - n));
}

std::string MID_PART(std::string_view t, int p, int n) {
  if (p < 1) p = 1;
  if (n <= 0 || static_cast<std::size_t>(p) > t.size()) return {};
  return std::string(t.substr(p - 1, n));
}

void PUT_TEXT(std::string& t, int p, std::string_view s) {
  if (p < 1) return;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(p) - 1 + i;
    if (at >= t.size()) return;
    t[at] = s[i];
  }
}

int POS_FROM(int start, std::string_view t, std::string_view s) {
  if (start <= 0) start = 1;
  if (s.empty() || static_cast<std::size_t>(start) > t.size()) return 0;
  const std::size_t at = t.find(s, start - 1);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void TRIM_RIGHT(std::string& t) {
  const std::size_t end = t.find_last_not_of(' ');
  t.erase(end == std::string::npos ? 0 : end + 1);
}

std::string TRIM(std::string_view t) {
  const std::size_t b = t.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = t.find_last_not_of(' ');
  return std::string(t.substr(b, e - b + 1));
}

char upper_char(char c) { return kUpper[static_cast<unsigned char>(c)]; }

std::string UPPER(std::string_view t) {
  std::string out(t);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string INT_TEXT(int n) { return std::to_string(n); }

std::string LONGINT_TEXT(std::int32_t n) { return std::to_string(n); }

std::string TWO_DIGITS(int n) {
  std::string s = std::to_string(n);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace runtime
