// Full files that grow: the capacity doubles up to 30000 in ADDREC, the bigger file is an
// ordinary file of the format, and a write failing anywhere on the way leaves the old file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "recfiles/file_check_testing.h"
#include "recfiles/recfiles_testing.h"
#include "recfiles/select.h"
#include "runtime/keys.h"

namespace recfiles {
namespace {

using testing::file_bytes;
namespace e = xsam_error;
namespace fs = std::filesystem;

// Keeps every presented screen and counts the polls for ESC (a reorganisation polls).
class WatchingConsole : public platform::HeadlessConsole {
 public:
  void present(const std::uint8_t* image) override {
    presented_screens.push_back(
        testing::screen_text(std::vector<std::uint8_t>(image, image + 2 * platform::kRows * platform::kColumns)));
    HeadlessConsole::present(image);
  }
  std::optional<std::string> read_key(bool wait) override {
    if (!wait) ++polls;
    return HeadlessConsole::read_key(wait);
  }
  std::vector<std::string> presented_screens;
  int polls = 0;
};

class GrowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::start_modules();
    vars::V_DEFLIST("w_nr|S6],w_name|S20],w_text|S30]");
  }
  void create(XSAM& x, std::int32_t capacity, bool shared = false) {
    x.INIT("w_nr", testing::field_list("w_nr,w_name,w_text"), "W.DAT", "Archiv", capacity, true);
    ASSERT_EQ(x.error_code(), 0);
    x.OPEN_IO(shared);
    ASSERT_EQ(x.error_code(), 0);
  }
  static std::string nr(int i) {
    std::string s = std::to_string(i);
    return std::string(6 - s.size(), '0') + s;
  }
  static void add(XSAM& x, int i) {
    vars::V_SET("w_nr", 1, nr(i));
    vars::V_SET("w_name", 1, "Name " + std::to_string(i));
    vars::V_SET("w_text", 1, "Text " + std::to_string(i));
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << i;
  }
  // The numbers 1..count in a scrambled order, so that slots and key order differ.
  static std::vector<int> scrambled(int count) {
    std::vector<int> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(v.begin(), v.end(), std::mt19937(5));
    return v;
  }
  static std::vector<std::string> keys_in_order(XSAM& x) {
    std::vector<std::string> keys;
    for (x.FIRST(1); x.error_code() == 0; x.PLUS()) keys.push_back(vars::V_GET("w_nr", 1));
    return keys;
  }

  WatchingConsole console;
  runtime::ScopedContext scope{console};
  runtime::testing::TempDir dir;
};

TEST_F(GrowTest, AFullFileDoublesAndStaysAnOrdinaryFile) {
  XSAM x;
  create(x, 50);
  const std::vector<int> order = scrambled(50);
  for (int i : order) add(x, i);
  x.CLOSE();
  const std::string old_file = file_bytes("W.DAT");
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  console.presented_screens.clear();
  add(x, 51);  // the 51st: the file grows to 100 slots

  // The layout rule by hand: one index of 6 characters, R = 6 + 6 + 20 + 30 = 62.
  constexpr std::int64_t kC = 100, kL = 6, kR = 62;
  constexpr std::int64_t kK = 3601 + kC, kO = kK + kL * kC, kD = kO + 2 * kC, kS = kD + kR * kC;
  const std::string grown = file_bytes("W.DAT");
  ASSERT_EQ(static_cast<std::int64_t>(grown.size()), kS);
  EXPECT_EQ(testing::raw_long(grown, 48), kD);
  EXPECT_EQ(testing::raw_long(grown, 56), kC);
  EXPECT_EQ(testing::raw_long(grown, 60), kR);
  EXPECT_EQ(testing::raw_long(grown, 64), kS);
  EXPECT_EQ(testing::raw_long(grown, 68), kD);
  EXPECT_EQ(testing::raw_long(grown, 72), kL);
  EXPECT_EQ(testing::raw_long(grown, 76), kO);
  EXPECT_EQ(testing::raw_long(grown, 80), kK);
  // Kind, description and numbers that stay, descriptors and the blanks: byte for byte.
  EXPECT_EQ(grown.substr(0, 48), old_file.substr(0, 48));
  EXPECT_EQ(grown.substr(52, 4), old_file.substr(52, 4));
  EXPECT_EQ(grown.substr(60, 4), old_file.substr(60, 4));
  EXPECT_EQ(grown.substr(84, 3600 - 84), old_file.substr(84, 3600 - 84));
  // Every record in its slot with its key; the new slots empty (blank texts).
  const std::int64_t old_k = 3601 + 50, old_d = old_k + kL * 50 + 2 * 50;
  EXPECT_EQ(grown.substr(kD, 50 * kR), old_file.substr(old_d, 50 * kR));
  EXPECT_EQ(grown.substr(kK, 50 * kL), old_file.substr(old_k, 50 * kL));
  EXPECT_EQ(grown.substr(kD + 51 * kR), std::string(49 * kR, ' '));
  // The tables as the growth wrote them; the add reaches them at the next flush.
  EXPECT_EQ(grown.substr(3601, kC), std::string(50, '1') + std::string(50, ' '));
  EXPECT_EQ(grown[kStatusOffset], 'N');  // the add after the growth marked it
  EXPECT_FALSE(fs::exists("W.DAT.$$$"));

  // The box named the file while the records were written.
  ASSERT_FALSE(console.presented_screens.empty());
  const std::string& box = console.presented_screens.front();
  EXPECT_NE(box.substr(4 * 81, 81).find("ERWEITERE Datei W.DAT:"), std::string::npos);
  EXPECT_NE(box.substr(9 * 81, 81).find(std::string("Erweitern auf Datensätze 1 .. 100"_cp)), std::string::npos);
  EXPECT_EQ(runtime::row_text(4), std::string(80, ' '));  // cleared afterwards

  EXPECT_EQ(x.capacity(), 100);
  EXPECT_EQ(x.current_position(), 51);
  for (int i = 52; i <= 101; ++i) add(x, i);  // the 101st grows it to 200
  EXPECT_EQ(x.capacity(), 200);
  x.CLOSE();
  ASSERT_EQ(x.error_code(), 0);
  const testing::CheckedFile checked = testing::check_file(file_bytes("W.DAT"));
  EXPECT_TRUE(checked.consistent) << testing::problems_text(checked);
  EXPECT_EQ(checked.used, 101);

  // A second start opens it as it is, without a reorganisation, and finds every record.
  testing::OtherProgram next;
  XSAM y;
  y.INIT_OPEN("W.DAT", false, true);
  ASSERT_EQ(y.error_code(), 0);
  EXPECT_EQ(y.capacity(), 200);
  std::vector<std::string> expected;
  for (int i = 1; i <= 101; ++i) expected.push_back(nr(i));
  EXPECT_EQ(keys_in_order(y), expected);
}

TEST_F(GrowTest, AThousandCustomersTakeTheNextOne) {
  vars::V_DEFLIST("ku_such|S10],ku_typ|N2],ku_id|N4],ku_adr|S40[6],ku_tel|S40[2]");
  vars::V_DEFLIST("ku_umsatz|D3],ku_anrede|S40],ku_buha|S40],ku_bem|S40[3]");
  const char* const fields = "ku_such,ku_typ,ku_id,ku_adr,ku_tel,ku_umsatz,ku_anrede,ku_buha,ku_bem";
  auto customer = [](int i) { return "K" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i); };
  auto add_customer = [&](XSAM& x, int i) {
    x.CLEARVARS();
    vars::V_SET("ku_such", 1, customer(i));
    vars::V_SET("ku_adr", 1, "Firma " + std::to_string(i));
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << i;
  };
  {
    XSAM x;
    x.INIT("ku_such", testing::field_list(fields), "2_KUND.DAT", "KORV+ Kunden", 1000, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    for (int i : scrambled(1000)) add_customer(x, i * 2);  // even numbers: room between
    x.CLOSE();
  }
  XSAM x;
  x.INIT_OPEN("2_KUND.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  add_customer(x, 1001);  // between K01000 and K01002, in slot 1001
  ASSERT_EQ(x.capacity(), 2000);
  EXPECT_EQ(x.order_entry(1, x.current_position()), 1001);
  add_customer(x, 3);
  // Searches and the order across old and new slots.
  for (int i : {2, 1001, 3, 2000}) {
    x.SUCHE(1, customer(i) + "    ");
    ASSERT_EQ(x.error_code(), 0) << i;
    EXPECT_EQ(vars::V_GET("ku_adr", 1).substr(0, 11), ("Firma " + std::to_string(i) + "     ").substr(0, 11));
  }
  int count = 0;
  std::string previous;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS(), ++count) {
    const std::string k = vars::V_GET("ku_such", 1);
    EXPECT_LT(previous, k);
    previous = k;
  }
  EXPECT_EQ(count, 1002);
  // SELECT with a search term lands on the new customer and pages to an old one.
  console.type_text("K01001");
  console.type({"\r", runtime::key::extended(runtime::key::kDown), "\r"});
  SELECT(x, 1, "Kunde suchen:\\\\ Suchbegriff:>|ku_such]< \\\\", " Kunde: \\\\ |ku_such] \\\\");
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(vars::V_GET("ku_such", 1), "K01002    ");
  x.CLOSE();
  ASSERT_EQ(x.error_code(), 0);

  // A second start: a program of its own, whose console counts the polls of a
  // reorganisation.
  WatchingConsole second_console;
  runtime::ScopedContext second(second_console);
  testing::start_modules();
  XSAM y;
  y.INIT_OPEN("2_KUND.DAT", false, true);
  ASSERT_EQ(y.error_code(), 0);
  EXPECT_EQ(second_console.polls, 0);  // no reorganisation
  EXPECT_EQ(y.capacity(), 2000);
  y.SUCHE(1, "K01001    ");
  EXPECT_EQ(y.error_code(), 0);
}

TEST_F(GrowTest, AFileThatCannotGrowIsFullAsBefore) {
  // At 30000 slots: every slot filled behind the program's back, then rebuilt.
  vars::V_DEFLIST("big_key|S5]");
  {
    XSAM x;
    x.INIT("big_key", testing::field_list("big_key"), "BIG.DAT", "", kMaxCapacity, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    std::string records;
    for (std::int32_t s = 0; s < kMaxCapacity; ++s) {
      std::string k = std::to_string(s);
      k.insert(0, 5 - k.size(), '0');
      records += k + k;
    }
    x.CLOSE();
    testing::patch_file("BIG.DAT", x.layout().data_offset, records);
    testing::patch_file("BIG.DAT", kStatusOffset, "N");
  }
  XSAM big;
  big.INIT_OPEN("BIG.DAT", false, true);
  ASSERT_EQ(big.error_code(), 0);
  const std::string before = file_bytes("BIG.DAT");
  vars::V_SET("big_key", 1, "ZZZZZ");
  big.ADDREC();
  EXPECT_EQ(big.error_code(), e::kFileFull);
  EXPECT_EQ(big.error_source(), "NEXTFREESATZ");
  EXPECT_EQ(file_bytes("BIG.DAT"), before);

  // A shared open grows only while no other program reads the file; it stays shared.
  XSAM x;
  create(x, 2, true);
  add(x, 1);
  add(x, 2);
  int reader = 0;
  ASSERT_EQ(NET_OPEN_READ(reader, "W.DAT"), 0);
  vars::V_SET("w_nr", 1, nr(3));
  x.ADDREC();
  EXPECT_EQ(x.error_code(), e::kFileFull);
  EXPECT_EQ(x.capacity(), 2);
  close_unchecked(reader);
  add(x, 3);
  EXPECT_EQ(x.capacity(), 4);
  EXPECT_EQ(NET_OPEN_READ(reader, "W.DAT"), 0);
  close_unchecked(reader);
  XSAM second;
  second.INIT_OPEN("W.DAT", true, true);
  EXPECT_EQ(second.error_code(), e::kDenied);
}

TEST_F(GrowTest, ALeftoverOfAnInterruptedGrowthGoesAtTheNextOpen) {
  {
    XSAM x;
    create(x, 4);
    x.CLOSE();
  }
  std::ofstream("W.DAT.$$$", std::ios::binary) << "half a file";
  XSAM x;
  x.INIT_OPEN("W.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_FALSE(fs::exists("W.DAT.$$$"));
}

// A disk that fills up at each single write of the growth in turn: the add fails with the
// write error, the old file is left byte for byte, no temporary file remains, and the
// object goes on with the old file.
TEST_F(GrowTest, LinksAtTheTemporaryOrTheFileNameAreNeverWrittenThrough) {
  const std::string target_bytes = "another user's file\n";
  fs::create_directory("elsewhere");
  runtime::testing::TempDir::write("elsewhere/target", target_bytes);
  // A link placed at the temporary name while the file is open: the growth makes its own
  // file there, and the data file stays a plain file of its own.
  {
    XSAM x;
    create(x, 50);
    for (int i = 1; i <= 50; ++i) add(x, i);
    fs::create_symlink("elsewhere/target", "W.DAT.$$$");
    add(x, 51);
    EXPECT_EQ(x.capacity(), 100);
    x.CLOSE();
    ASSERT_EQ(x.error_code(), 0);
  }
  EXPECT_EQ(file_bytes("elsewhere/target"), target_bytes);
  EXPECT_FALSE(fs::is_symlink("W.DAT"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("W.DAT.$$$")));
  EXPECT_EQ(testing::check_file(file_bytes("W.DAT")).used, 51);

  // A data file that is a link is not replaced by its bigger copy: the add fails, the
  // file the link leads to keeps every record, the link stays.
  fs::rename("W.DAT", "elsewhere/W.DAT");
  fs::create_symlink("elsewhere/W.DAT", "W.DAT");
  {
    XSAM x;
    x.INIT_OPEN("W.DAT", false, true);
    ASSERT_EQ(x.error_code(), 0);
    for (int i = 52; i <= 100; ++i) add(x, i);
    x.CLOSE();
    const std::string full = file_bytes("elsewhere/W.DAT");
    x.OPEN_IO(false);
    vars::V_SET("w_nr", 1, nr(101));
    x.ADDREC();
    EXPECT_EQ(x.error_code(), e::kWrite);
    x.CLOSE();
    EXPECT_EQ(file_bytes("elsewhere/W.DAT"), full);
  }
  EXPECT_TRUE(fs::is_symlink("W.DAT"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("W.DAT.$$$")));
  EXPECT_EQ(testing::check_file(file_bytes("elsewhere/W.DAT")).used, 100);
}

TEST_F(GrowTest, AWriteFailingAnywhereInTheGrowthLeavesTheOldFile) {
  vars::V_DEFLIST("w_more|S40[12]");  // records of 542 bytes: the data area takes pieces
  {
    XSAM x;
    x.INIT("w_nr", testing::field_list("w_nr,w_name,w_more"), "W.DAT", "Archiv", 60, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    for (int i : scrambled(60)) add(x, i);
    x.CLOSE();
  }
  const std::string original = file_bytes("W.DAT");
  int failures = 0;
  for (std::int64_t k = 0;; ++k) {
    std::ofstream("W.DAT", std::ios::binary | std::ios::trunc) << original;
    XSAM x;
    x.INIT_OPEN("W.DAT", false, true);
    ASSERT_EQ(x.error_code(), 0);
    vars::V_SET("w_nr", 1, nr(61));
    net_io_fail_writes_after(k);
    x.ADDREC();
    net_io_clear_faults();
    if (x.capacity() == 120) {
      // The growth got through; a write of the add itself failed, or none did.
      EXPECT_FALSE(fs::exists("W.DAT.$$$"));
      break;
    }
    ++failures;
    EXPECT_EQ(x.error_code(), e::kWrite) << "write " << k;
    EXPECT_EQ(x.error_argument(), "W.DAT");
    EXPECT_EQ(x.error_source(), "ADDREC");
    EXPECT_EQ(file_bytes("W.DAT"), original) << "write " << k;
    EXPECT_FALSE(fs::exists("W.DAT.$$$")) << "write " << k;
    if (k == 0) {
      console.type({" "});
      XSAM_REPORT(x);
      const std::string seen = testing::screen_text(console.images_at_waits().back());
      EXPECT_NE(seen.find("Fehler beim Schreiben in Datei:"), std::string::npos);
      EXPECT_NE(seen.find("Fehlerquelle:ADDREC"), std::string::npos);
    }
    // With room again the same object grows the file.
    vars::V_SET("w_nr", 1, nr(61));
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0) << "write " << k;
    EXPECT_EQ(x.capacity(), 120);
    x.CLOSE();
    ASSERT_EQ(x.error_code(), 0);
    EXPECT_TRUE(testing::check_file(file_bytes("W.DAT")).consistent);
  }
  // At least the header, the allocation table, the key area, the order table, the records
  // and the status byte.
  EXPECT_GE(failures, 6);
}

}  // namespace
}  // namespace recfiles
