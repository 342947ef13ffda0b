// Searches, positioning and record changes, each with keys on disk and keys in memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"
#include "tests/support/text_columns.h"

namespace recfiles {
namespace {

using testing::file_bytes;
namespace e = xsam_error;

class SearchTest : public testing::RecfilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("n_name|S10],n_ort|S20]");
    x.INIT("n_name", testing::field_list("n_name,n_ort"), "NAMES.DAT", "Namen", 8, keys_on_disk());
    ASSERT_EQ(x.error_code(), 0);
    ASSERT_EQ(x.keys_on_disk(), keys_on_disk());
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
  }
  bool keys_on_disk() const { return GetParam(); }

  void add(std::string_view name, std::string_view ort = "Ort") {
    vars::V_SET("n_name", 1, name);
    vars::V_SET("n_ort", 1, ort);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << name;
  }
  // The names in index order, read with FIRST and PLUS.
  std::vector<std::string> in_order() {
    std::vector<std::string> names;
    for (x.FIRST(1); x.error_code() == 0; x.PLUS()) names.push_back(vars::V_GET("n_name", 1));
    return names;
  }
  std::string name() { return vars::V_GET("n_name", 1); }

  XSAM x;
};

std::string padded(std::string_view s) { return test_text::pad(s, 10); }

TEST_P(SearchTest, SearchesOverMayerMeierMeierhofMueller) {
  for (auto n : {"MUELLER", "MEIERHOF", "MAYER", "MEIER", "meier"}) add(n);
  ASSERT_EQ(in_order(), (std::vector<std::string>{padded("MAYER"), padded("MEIER"), padded("MEIERHOF"),
                                                  padded("MUELLER"), padded("meier")}));
  struct Case {
    const char* what;
    std::function<std::int32_t()> run;
    std::int32_t position;
    int error;
    const char* argument;
  };
  const Case cases[] = {
      {"= finds the first key starting with the text", [&] { return x.POSRECORD(1, "MEIER", PosMode::kEqual); }, 2, 0, ""},
      {"exact search compares whole keys", [&] { return x.SUCHERECORD(1, "MEIER"); }, 0, e::kKeyNotFound, "MEIER"},
      {"exact search with the padded key", [&] { return x.SUCHERECORD(1, padded("MEIER")); }, 2, 0, ""},
      {">= lands on the next key", [&] { return x.POSRECORD(1, "MF", PosMode::kAtLeast); }, 4, 0, ""},
      {">= past every upper-case key", [&] { return x.POSRECORD(1, "N", PosMode::kAtLeast); }, 5, 0, ""},
      {">= past every key", [&] { return x.POSRECORD(1, "z", PosMode::kAtLeast); }, 0, e::kKeyNotFound, "z"},
      {"= with a missing prefix", [&] { return x.POSRECORD(1, "MEX", PosMode::kEqual); }, 0, e::kKeyNotFound, "MEX"},
      {"I goes before MEIER and MEIERHOF", [&] { return x.POSRECORD(1, "MEIER", PosMode::kInsert); }, 2, 0, ""},
      {"I after every key", [&] { return x.POSRECORD(1, "zz", PosMode::kInsert); }, 6, 0, ""},
      {"I before every key", [&] { return x.POSRECORD(1, "AAA", PosMode::kInsert); }, 1, 0, ""},
      {"lower case after upper case", [&] { return x.SUCHERECORD(1, padded("meier")); }, 5, 0, ""},
      {"a blank key is position 1", [&] { return x.POSRECORD(1, "     ", PosMode::kAtLeast); }, 1, 0, ""},
      {"trailing blanks are dropped", [&] { return x.POSRECORD(1, "MEIERH   ", PosMode::kEqual); }, 3, 0, ""},
      {"index 2 does not exist", [&] { return x.POSRECORD(2, "MEIER", PosMode::kEqual); }, 0, e::kBadIndex, "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), c.position) << c.what;
    EXPECT_EQ(x.error_code(), c.error) << c.what;
    if (c.error != 0) {
      EXPECT_EQ(x.error_argument(), c.argument) << c.what;
    }
  }
  EXPECT_FALSE(x.EXIST(1, "MEIERHOF"));  // not padded
  EXPECT_EQ(x.error_code(), e::kKeyNotFound);
  EXPECT_EQ(x.error_source(), "SUCHERECORD");
  EXPECT_TRUE(x.EXIST(1, padded("MEIERHOF")));

  x.POS(1, "", PosMode::kEqual);
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(name(), padded("MAYER"));
  x.POS(1, "ME", PosMode::kAtLeast);
  EXPECT_EQ(name(), padded("MEIER"));
  x.SUCHE(1, padded("MUELLER"));
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(x.current_position(), 4);
  x.SUCHE(1, padded("MAIER"));
  EXPECT_EQ(x.error_code(), e::kKeyNotFound);
  EXPECT_FALSE(x.has_current());
}

TEST_P(SearchTest, AnEmptyFile) {
  x.SUCHE(1, padded("MEIER"));
  EXPECT_EQ(x.error_code(), e::kEmpty);
  EXPECT_FALSE(x.has_current());
  x.FIRST(1);
  EXPECT_EQ(x.error_code(), e::kEmpty);
  x.PLUS();
  EXPECT_EQ(x.error_code(), e::kNoCurrent);
  x.POS(1, "", PosMode::kAtLeast);
  EXPECT_EQ(x.error_code(), e::kEmpty);
  x.POS(1, "", PosMode::kInsert);  // position 1 holds no record
  EXPECT_EQ(x.error_code(), e::kUnusedSlot);
  EXPECT_EQ(x.POSRECORD(1, "MEIER", PosMode::kInsert), 1);
  EXPECT_EQ(x.error_code(), 0);
  x.LAST(1);
  EXPECT_EQ(x.error_code(), e::kEmpty);
}

TEST_P(SearchTest, RunningOffEitherEnd) {
  for (auto n : {"B", "A", "C"}) add(n);
  x.LAST(1);
  EXPECT_EQ(name(), padded("C"));
  EXPECT_FALSE(x.HASNEXT());
  EXPECT_TRUE(x.HASPREV());
  x.PLUS();
  EXPECT_EQ(x.error_code(), e::kPastEnd);
  EXPECT_FALSE(x.has_current());
  x.FIRST(1);
  EXPECT_FALSE(x.HASPREV());
  EXPECT_TRUE(x.HASNEXT());
  x.MINUS();
  EXPECT_EQ(x.error_code(), e::kBeforeStart);
  EXPECT_FALSE(x.has_current());
  x.GET(1, 3);
  EXPECT_EQ(name(), padded("C"));
  x.MINUS();
  EXPECT_EQ(name(), padded("B"));
  x.GET(1, 4);
  EXPECT_EQ(x.error_code(), e::kUnusedSlot);
  x.GET(1, 9);
  EXPECT_EQ(x.error_code(), e::kBadSlot);
  EXPECT_EQ(x.error_argument(), "9");
}

TEST_P(SearchTest, ABlankFirstKeyIsRefusedAndNothingWritten) {
  add("A");
  x.FLUSH();
  const std::string before = file_bytes("NAMES.DAT");
  vars::V_SET("n_name", 1, "");
  vars::V_SET("n_ort", 1, "Nirgendwo");
  x.ADDREC();
  EXPECT_EQ(x.error_code(), e::kBlankKey);
  EXPECT_EQ(x.error_source(), "ADDREC");
  EXPECT_EQ(file_bytes("NAMES.DAT"), before);
  x.FIRST(1);
  vars::V_SET("n_name", 1, "");
  x.REWRITE();
  EXPECT_EQ(x.error_code(), e::kBlankKey);
  EXPECT_EQ(file_bytes("NAMES.DAT"), before);
}

TEST_P(SearchTest, DeletingFreesTheSlotAndAddingReusesTheLowest) {
  for (auto n : {"A", "B", "C", "D"}) add(n);
  x.SUCHE(1, padded("B"));
  x.DELREC();
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(name(), padded(""));  // the variables are emptied
  EXPECT_EQ(vars::V_GET("n_ort", 1), std::string(20, ' '));
  EXPECT_FALSE(x.has_current());
  EXPECT_EQ(x.allocation(2), ' ');
  x.SUCHE(1, padded("D"));
  x.DELREC();
  EXPECT_EQ(x.NEXTFREESATZ(), 2);
  add("E");
  EXPECT_EQ(x.allocation(2), '1');
  EXPECT_EQ(in_order(), (std::vector<std::string>{padded("A"), padded("C"), padded("E")}));
  EXPECT_EQ(x.order_entry(1, 3), 2);  // E lives in slot 2
  EXPECT_EQ(x.order_entry(1, 4), 0);
}

TEST_P(SearchTest, RewriteMovesARecordWhoseKeyChanged) {
  for (auto n : {"A", "B", "C"}) add(n, "alt");
  x.SUCHE(1, padded("A"));
  vars::V_SET("n_name", 1, "D");
  x.REWRITE();
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(x.current_position(), 3);
  EXPECT_EQ(in_order(), (std::vector<std::string>{padded("B"), padded("C"), padded("D")}));
  x.SUCHE(1, padded("D"));
  EXPECT_EQ(vars::V_GET("n_ort", 1).substr(0, 3), "alt");
  EXPECT_FALSE(x.EXIST(1, padded("A")));
}

TEST_P(SearchTest, EqualKeysGoNewestFirst) {
  add("SAME", "first");
  add("SAME", "second");
  add("OTHER");
  x.FIRST(1);
  x.PLUS();
  EXPECT_EQ(vars::V_GET("n_ort", 1).substr(0, 6), "second");
  x.PLUS();
  EXPECT_EQ(vars::V_GET("n_ort", 1).substr(0, 5), "first");
}

TEST_P(SearchTest, AFullOrderTableHasNoPlaceAfterItsLastEntry) {
  for (int i = 0; i < 8; ++i) add(std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(x.NEXTFREESATZ(), 0);
  EXPECT_EQ(x.error_code(), e::kFileFull);
  EXPECT_EQ(x.error_source(), "NEXTFREESATZ");
  EXPECT_EQ(x.POSRECORD(1, "Z", PosMode::kInsert), 0);
  EXPECT_EQ(x.error_code(), e::kPastEnd);
}

TEST_P(SearchTest, KeysReachTheFileAtOnceOnlyWhenTheyLiveOnDisk) {
  add("KEY1");
  const std::int64_t key_area = x.layout().key_offset[0];
  const std::string key_bytes = file_bytes("NAMES.DAT").substr(static_cast<std::size_t>(key_area), 10);
  EXPECT_EQ(key_bytes, keys_on_disk() ? padded("KEY1") : padded(""));
  EXPECT_EQ(x.READINDEX(1, 1), key_bytes);
  x.FLUSH();
  EXPECT_EQ(file_bytes("NAMES.DAT").substr(static_cast<std::size_t>(key_area), 10), padded("KEY1"));
}

TEST_P(SearchTest, ARewriteOfOtherFieldsKeepsTheStatusByte) {
  add("A", "old");
  x.CLOSE();
  x.OPEN_IO(false);
  ASSERT_EQ(file_bytes("NAMES.DAT")[3600], 'J');
  x.SUCHE(1, padded("A"));
  vars::V_SET("n_ort", 1, "new");
  x.REWRITE();
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_FALSE(x.tables_changed());
  const std::string f = file_bytes("NAMES.DAT");
  EXPECT_EQ(f[3600], 'J');
  EXPECT_EQ(f.substr(static_cast<std::size_t>(x.layout().data_offset) + 20, 3), "new");
}

TEST_P(SearchTest, ChangesMarkTheFileBeforeTheyWrite) {
  add("A");
  EXPECT_EQ(file_bytes("NAMES.DAT")[3600], 'N');
  x.FLUSH();
  EXPECT_EQ(file_bytes("NAMES.DAT")[3600], 'J');
  x.SUCHE(1, padded("A"));
  x.DELREC();
  EXPECT_EQ(file_bytes("NAMES.DAT")[3600], 'N');
  x.CLOSE();
  EXPECT_EQ(file_bytes("NAMES.DAT")[3600], 'J');
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchTest, ::testing::Values(true, false),
                         [](const auto& case_info) { return case_info.param ? "OnDisk" : "InMemory"; });

// Two indexes: every change keeps both order tables in step.
class TwoIndexTest : public testing::RecfilesTest {};

TEST_F(TwoIndexTest, BothIndexesFollowEveryChange) {
  vars::V_DEFLIST("t_nr|S4],t_kunde|N4],t_text|S10]");
  XSAM x;
  x.INIT("t_nr,t_kunde", testing::field_list("t_nr,t_kunde,t_text"), "TWO.DAT", "", 10, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  auto add = [&](const char* nr, const char* kunde) {
    vars::V_SET("t_nr", 1, nr);
    vars::V_SET("t_kunde", 1, kunde);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0);
  };
  add("0003", "7");
  add("0001", "9");
  add("0002", "8");
  auto order = [&](int index) {
    std::string s;
    for (x.FIRST(index); x.error_code() == 0; x.PLUS()) s += vars::V_GET("t_nr", 1) + " ";
    return s;
  };
  EXPECT_EQ(order(1), "0001 0002 0003 ");
  EXPECT_EQ(order(2), "0003 0002 0001 ");
  x.SUCHE(2, "   8");
  EXPECT_EQ(x.current_index(), 2);
  vars::V_SET("t_kunde", 1, "10");
  x.REWRITE();
  EXPECT_EQ(x.current_position(), 3);
  EXPECT_EQ(order(2), "0003 0001 0002 ");
  x.SUCHE(1, "0003");
  x.DELREC();
  EXPECT_EQ(order(1), "0001 0002 ");
  EXPECT_EQ(order(2), "0001 0002 ");
}

}  // namespace
}  // namespace recfiles
