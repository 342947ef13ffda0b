// The tables a reorganisation rebuilds: the same order as inserting the used slots one after
// the other in slot order, each before every record whose key begins with the new key's
// non-blank part.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using testing::patch_file;

class ReorgOrderTest : public testing::RecfilesTest {
 protected:
  static constexpr std::int32_t kCapacity = 300;

  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("g_name|S12],g_ort|S6],g_nr|S4]");
  }
  void create(XSAM& x) {
    x.INIT("g_name,g_ort", testing::field_list("g_name,g_ort,g_nr"), "G.DAT", "", kCapacity,
           true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
  }
  static void add(XSAM& x, const std::string& name, const std::string& ort) {
    vars::V_SET("g_name", 1, name);
    vars::V_SET("g_ort", 1, ort);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << name;
  }
  static std::vector<std::int32_t> order(const XSAM& x, int index) {
    std::vector<std::int32_t> slots;
    for (std::int32_t p = 1; p <= x.capacity() && x.order_entry(index, p) != 0; ++p)
      slots.push_back(x.order_entry(index, p));
    return slots;
  }
  // Marks the closed file for rebuilding, with order tables that say nothing, and opens it.
  static void rebuild(XSAM& x) {
    const XsamLayout& l = x.layout();
    for (int i = 0; i < l.n; ++i)
      patch_file("G.DAT", l.order_offset[i], std::string(static_cast<std::size_t>(2 * l.capacity), '\0'));
    patch_file("G.DAT", kStatusOffset, "N");
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    ASSERT_EQ(testing::file_bytes("G.DAT")[kStatusOffset], 'J');
  }
};

// The rule, applied literally: slot by slot, before the first record whose key, cut to the
// length of the new key without its trailing blanks, is not smaller than that.
std::vector<std::int32_t> by_insertion(const std::vector<std::pair<std::int32_t, std::string>>& used) {
  std::vector<std::pair<std::int32_t, std::string>> table;
  for (const auto& [slot, key] : used) {
    const std::string t = key.substr(0, key.find_last_not_of(' ') + 1);
    std::size_t p = 0;
    if (!t.empty())
      while (p < table.size() && table[p].second.substr(0, t.size()) < t) ++p;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(p), {slot, key});
  }
  std::vector<std::int32_t> slots;
  for (const auto& e : table) slots.push_back(e.first);
  return slots;
}

TEST_F(ReorgOrderTest, EqualKeysComeNewestSlotFirst) {
  XSAM x;
  create(x);
  for (const char* name : {"B", "A", "B", "AB", "A", "A B"}) add(x, name, "O");
  x.CLOSE();
  rebuild(x);
  EXPECT_EQ(order(x, 1), (std::vector<std::int32_t>{5, 2, 6, 4, 3, 1}));
  EXPECT_EQ(order(x, 2), (std::vector<std::int32_t>{6, 5, 4, 3, 2, 1}));  // all "O"
}

TEST_F(ReorgOrderTest, RandomFilesWithGapsFollowTheRule) {
  struct Case {
    const char* what;
    std::string alphabet;
    int records;
    int deleted;  // every deleted-th record is deleted again, leaving free slots between
  };
  const Case cases[] = {
      {"few letters: many equal keys and prefixes", "AB ", 250, 7},
      {"blanks inside keys, umlauts above 127", std::string("Mm \x81\x94", 5), 200, 3},
      {"a full file", "ABCDEFGHIJ", kCapacity, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("G.DAT");
    std::mt19937 rng(17);
    auto text = [&](int max) {
      std::string s(1 + rng() % max, ' ');
      for (char& ch : s) ch = c.alphabet[rng() % c.alphabet.size()];
      if (s[0] == ' ') s[0] = c.alphabet[0];  // a blank first key is refused
      return s;
    };
    XSAM x;
    create(x);
    for (int r = 0; r < c.records; ++r) {
      // The second index gets blank keys too.
      const std::string ort = rng() % 5 == 0 ? std::string() : text(6);
      add(x, text(12), ort);
    }
    if (c.deleted > 0) {
      for (std::int32_t s = 1; s <= c.records; s += c.deleted) {
        x.SUCHE(1, vars::V_PAD(x.GETINDEX(1, s), 12));
        while (x.error_code() == 0 && x.order_entry(1, x.current_position()) != s) x.PLUS();
        ASSERT_EQ(x.error_code(), 0);
        x.DELREC();
        ASSERT_EQ(x.error_code(), 0);
      }
    }
    std::vector<std::vector<std::pair<std::int32_t, std::string>>> used(2);
    for (std::int32_t s = 1; s <= kCapacity; ++s)
      if (x.allocation(s) == kSlotUsed)
        for (int i = 1; i <= 2; ++i) used[i - 1].emplace_back(s, x.GETINDEX(i, s));
    x.CLOSE();
    rebuild(x);
    for (int i = 1; i <= 2; ++i)
      EXPECT_EQ(order(x, i), by_insertion(used[i - 1])) << c.what << ", index " << i;
    x.CLOSE();
  }
}

// Keys with characters below the blank sort below the padding of shorter keys; the rebuilt
// tables are still those that adding the records in slot order gave.
TEST_F(ReorgOrderTest, KeysWithControlCharactersGiveWhatAddingGave) {
  XSAM x;
  create(x);
  for (const char* name : {"AB", "A\x01", "A", "A\x1f" "B", "AB\x02", "A", "B"}) add(x, name, "O");
  ASSERT_EQ(x.GETINDEX(1, 2)[1], '\x01');
  const std::vector<std::int32_t> added = order(x, 1);
  x.CLOSE();
  rebuild(x);
  EXPECT_EQ(order(x, 1), added);
}

}  // namespace
}  // namespace recfiles
