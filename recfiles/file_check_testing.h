// Test support: an independent reading of an XSAM file's bytes that checks its tables
// against its records. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace recfiles::testing {

struct CheckedFile {
  bool consistent = false;
  std::vector<std::string> problems;
  // Used records by first key: the whole record bytes.
  std::map<std::string, std::string> records;
  std::int64_t used = 0;
};

inline std::int64_t raw_long(const std::string& f, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(f[at + i]);
  return static_cast<std::int32_t>(u);
}
inline std::int64_t raw_word(const std::string& f, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8));
}

// Reads an XSAM file as its layout describes it and checks that the status byte is "J",
// that the allocation table marks exactly the slots whose first key is not blank, that
// every key area holds the keys of the records, that every order table lists the used
// slots once each in ascending key order followed by zeros, and that a key variable's two
// copies in a record agree.
inline CheckedFile check_file(const std::string& f) {
  CheckedFile out;
  auto problem = [&](const std::string& p) {
    if (out.problems.size() < 20) out.problems.push_back(p);
  };
  if (f.size() < 3601 || f.substr(0, 27) != "wuka software XSAM-Datei : ") {
    problem("not an XSAM file");
    return out;
  }
  const std::int64_t d = raw_long(f, 48), n = raw_word(f, 52), m = raw_word(f, 54),
                     c = raw_long(f, 56), r = raw_long(f, 60), s = raw_long(f, 64);
  if (static_cast<std::int64_t>(f.size()) != s || n < 1 || n > 5 || c < 1) {
    problem("size or numbers");
    return out;
  }
  std::vector<std::int64_t> len(n), order(n), keys(n), key_at(n);
  std::int64_t at = 0;
  for (int i = 0; i < n; ++i) {
    len[i] = raw_long(f, 72 + 12 * i);
    order[i] = raw_long(f, 76 + 12 * i);
    keys[i] = raw_long(f, 80 + 12 * i);
    key_at[i] = at;
    at += len[i];
  }
  // Which fields are copies of which key variable, by descriptor name.
  auto name_at = [&](std::size_t off) {
    return f.substr(off + 1, static_cast<unsigned char>(f[off]));
  };
  std::vector<std::pair<std::int64_t, int>> copies;  // field offset in record, key index
  for (int j = 0; j < m; ++j) {
    const std::size_t off = 72 + 12 * n + 35 * (n + j);
    for (int i = 0; i < n; ++i)
      if (name_at(off) == name_at(72 + 12 * n + 35 * i)) copies.push_back({at, i});
    at += raw_word(f, off + 31);
  }
  if (at != r) problem("record length");
  if (f[3600] != 'J') problem(std::string("status byte ") + f[3600]);

  std::set<std::int64_t> used_slots;
  for (std::int64_t slot = 1; slot <= c; ++slot) {
    const std::string rec = f.substr(static_cast<std::size_t>(d + (slot - 1) * r), static_cast<std::size_t>(r));
    const std::string first = rec.substr(0, static_cast<std::size_t>(len[0]));
    const bool used = first.find_first_not_of(' ') != std::string::npos;
    const char alloc = f[static_cast<std::size_t>(3600 + slot)];
    if (alloc != (used ? '1' : ' ')) problem("allocation of slot " + std::to_string(slot));
    for (int i = 0; i < n; ++i) {
      const std::string key = rec.substr(static_cast<std::size_t>(key_at[i]), static_cast<std::size_t>(len[i]));
      if (f.substr(static_cast<std::size_t>(keys[i] + (slot - 1) * len[i]), static_cast<std::size_t>(len[i])) != key)
        problem("key area " + std::to_string(i + 1) + " slot " + std::to_string(slot));
    }
    for (auto [field_at, i] : copies)
      if (rec.substr(static_cast<std::size_t>(field_at), static_cast<std::size_t>(len[i])) !=
          rec.substr(static_cast<std::size_t>(key_at[i]), static_cast<std::size_t>(len[i])))
        problem("key copies of slot " + std::to_string(slot));
    if (!used) continue;
    used_slots.insert(slot);
    if (!out.records.emplace(first, rec).second) problem("first key twice: " + first);
  }
  out.used = static_cast<std::int64_t>(used_slots.size());
  for (int i = 0; i < n; ++i) {
    std::set<std::int64_t> listed;
    std::string previous;
    for (std::int64_t p = 1; p <= c; ++p) {
      const std::int64_t slot = static_cast<std::uint16_t>(raw_word(f, static_cast<std::size_t>(order[i] + 2 * (p - 1))));
      if (p > out.used) {
        if (slot != 0) problem("order " + std::to_string(i + 1) + ": entry after the used ones");
        continue;
      }
      if (!used_slots.count(slot) || !listed.insert(slot).second) {
        problem("order " + std::to_string(i + 1) + ": entry " + std::to_string(p));
        continue;
      }
      const std::string key = f.substr(static_cast<std::size_t>(d + (slot - 1) * r + key_at[i]), static_cast<std::size_t>(len[i]));
      if (key < previous) problem("order " + std::to_string(i + 1) + " not sorted at " + std::to_string(p));
      previous = key;
    }
  }
  out.consistent = out.problems.empty();
  return out;
}

inline std::string problems_text(const CheckedFile& c) {
  std::string s;
  for (const auto& p : c.problems) s += p + "; ";
  return s;
}

}  // namespace recfiles::testing
