// Creation and reorganisation as the user sees them: progress boxes, ESC, the results.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"
#include "recfiles/screen/screen.h"

namespace recfiles {
namespace {

using testing::file_bytes;
using testing::patch_file;
namespace e = xsam_error;

// Keeps the screen as it was each time the program polled for ESC, and every presented one.
class PollWatchingConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    if (!wait) {
      const auto& image = runtime::ctx().rt.image;
      screens.push_back(testing::screen_text(std::vector<std::uint8_t>(image.begin(), image.end())));
    }
    return HeadlessConsole::read_key(wait);
  }
  void present(const std::uint8_t* image) override {
    presented.push_back(
        testing::screen_text(std::vector<std::uint8_t>(image, image + 2 * platform::kRows * platform::kColumns)));
    HeadlessConsole::present(image);
  }
  std::vector<std::string> screens;
  std::vector<std::string> presented;
};

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::start_modules();
    install_screen_progress();
    vars::V_DEFLIST("r_key|S6],r_text|S10]");
  }
  void init(XSAM& x, std::int32_t capacity = 5) {
    x.INIT("r_key", testing::field_list("r_key,r_text"), "R.DAT", "Probe", capacity, true);
    ASSERT_EQ(x.error_code(), 0);
  }
  void add(XSAM& x, const char* key) {
    vars::V_SET("r_key", 1, key);
    vars::V_SET("r_text", 1, std::string("t") + key);
    x.ADDREC();
    ASSERT_EQ(x.error_code(), 0);
  }
  // Row r of a kept screen from column c, n characters.
  static std::string at(const std::string& screen, int r, int c, int n) {
    return screen.substr(static_cast<std::size_t>(r * 81 + c), static_cast<std::size_t>(n));
  }
  std::string row(int r) { return runtime::row_text(r); }

  PollWatchingConsole console;
  runtime::ScopedContext scope{console};
  runtime::testing::TempDir dir;
};

TEST_F(ProgressTest, CreationCountsTheSlotsInItsBox) {
  XSAM x;
  init(x);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  ASSERT_EQ(console.screens.size(), 5u);  // one ESC check per slot
  const std::string& third = console.screens[2];
  EXPECT_NE(at(third, 4, 15, 40).find("ERZEUGE Datei R.DAT:"), std::string::npos);
  EXPECT_EQ(at(third, 6, 17, 20), "Erzeuge Satz:      2");
  EXPECT_EQ(at(third, 9, 17, 33), std::string("Erzeugen der Datensätze 1 .. 5"_cp) + "   ");
  EXPECT_EQ(row(6), std::string(80, ' '));  // cleared when done
}

// Growth reads no key: its box reaches the terminal without a key wait.
TEST_F(ProgressTest, GrowthShowsItsBoxWhileTheRecordsAreWritten) {
  XSAM x;
  init(x, 2);
  x.OPEN_IO(false);
  add(x, "A");
  add(x, "B");
  console.presented.clear();
  add(x, "C");  // the third grows the file to 4 slots
  ASSERT_EQ(x.capacity(), 4);
  ASSERT_FALSE(console.presented.empty());
  const std::string& box = console.presented.front();
  EXPECT_NE(at(box, 4, 15, 40).find("ERWEITERE Datei R.DAT:"), std::string::npos);
  EXPECT_EQ(at(box, 6, 17, 14), "Schreibe Satz:");
  EXPECT_EQ(at(box, 9, 17, 31), std::string("Erweitern auf Datensätze 1 .. 4"_cp));
  EXPECT_EQ(row(4), std::string(80, ' '));  // cleared afterwards
}

TEST_F(ProgressTest, EscDuringCreationLeavesNoFile) {
  XSAM x;
  init(x);
  console.type({"a", "b", "\x1b"});
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kEscape);
  EXPECT_FALSE(x.is_open());
  EXPECT_FALSE(std::filesystem::exists("R.DAT"));
  EXPECT_EQ(runtime::row_text(6, 17, 20), "Erzeuge Satz:      2");
  // The object can try again.
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_TRUE(std::filesystem::exists("R.DAT"));
}

// The program ends (end of input, hang-up) while a file is being created: the unfinished
// file must not stay behind, or every later start would refuse it.
TEST_F(ProgressTest, InputEndingDuringCreationLeavesNoFile) {
  XSAM x;
  init(x);
  console.type({"a", "b"});
  console.end_input();
  EXPECT_THROW(x.OPEN_IO(false), platform::InputEnded);
  EXPECT_FALSE(x.is_open());
  EXPECT_FALSE(std::filesystem::exists("R.DAT"));
}

TEST_F(ProgressTest, InputEndingDuringBlockFileCreationLeavesNoFile) {
  BRAM b;
  BRAM_INIT(b, testing::field_list("r_key,r_text"), "B.DAT", "Probe", 5);
  ASSERT_EQ(b.error_code, 0);
  console.type({"a"});
  console.end_input();
  EXPECT_THROW(BRAM_OPEN(b, false), platform::InputEnded);
  EXPECT_FALSE(b.open);
  EXPECT_FALSE(std::filesystem::exists("B.DAT"));
}

TEST_F(ProgressTest, ReorganisationShowsBothParts) {
  {
    XSAM x;
    init(x);
    x.OPEN_IO(false);
    add(x, "C");
    add(x, "A");
    add(x, "B");
  }  // no CLOSE: the status byte stays "N"
  ASSERT_EQ(file_bytes("R.DAT")[3600], 'N');
  console.screens.clear();
  XSAM x;
  x.INIT_OPEN("R.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  ASSERT_EQ(console.screens.size(), 10u);  // five slots in each part
  const std::string& part1 = console.screens[3];  // before slot 4: slots 1..3 checked
  EXPECT_NE(at(part1, 4, 15, 42).find("REORGANISATION Datei R.DAT:"), std::string::npos);
  EXPECT_EQ(at(part1, 6, 17, 13), std::string("Prüfe Satz: 3"_cp));
  EXPECT_EQ(at(part1, 7, 17, 13), "Verwendet : 2");  // written before slot 3 was read
  EXPECT_EQ(at(part1, 9, 17, 38), std::string("Teil 1: Prüfen der Datensätze 1 .. 5"_cp) + "  ");
  const std::string& part2 = console.screens[9];  // before slot 5 of part 2
  // The labels of part 2 reach column 28, so the numbers at column 29 touch them.
  EXPECT_EQ(at(part2, 6, 17, 14), std::string("Prüfe Satz :4 "_cp));
  EXPECT_EQ(at(part2, 7, 17, 14), "Einsortiert:3 ");
  EXPECT_EQ(at(part2, 9, 17, 40), std::string("Teil 2: Sortieren der Datensätze 1 .. 5"_cp) + " ");
  EXPECT_EQ(row(9), std::string(80, ' '));
  EXPECT_EQ(file_bytes("R.DAT")[3600], 'J');
  std::string order;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS()) order += vars::V_GET("r_key", 1);
  EXPECT_EQ(order, "A     B     C     ");
}

TEST_F(ProgressTest, EscDuringReorganisationLeavesTheFileAsItWas) {
  {
    XSAM x;
    init(x);
    x.OPEN_IO(false);
    add(x, "B");
    add(x, "A");
  }
  const std::string before = file_bytes("R.DAT");
  for (int esc_at : {3, 7}) {  // in part 1 and in part 2
    std::vector<std::string> keys(static_cast<std::size_t>(esc_at - 1), "x");
    for (const auto& k : keys) console.type_key(k);
    console.type({"\x1b", " "});  // ESC, then the key for the error box
    XSAM x;
    x.INIT_OPEN("R.DAT", false, true);
    EXPECT_EQ(x.error_code(), e::kEscape);
    EXPECT_FALSE(x.is_open());
    EXPECT_EQ(console.keys_left(), 0u);
    const std::string seen = testing::screen_text(console.images_at_waits().back());
    EXPECT_NE(seen.find("Funktion mit ESC abgebrochen!"), std::string::npos);
    EXPECT_EQ(file_bytes("R.DAT"), before) << "ESC at poll " << esc_at;
  }
  XSAM x;  // the next open tries again
  x.INIT_OPEN("R.DAT", false, true);
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(file_bytes("R.DAT")[3600], 'J');
}

TEST_F(ProgressTest, ARecordWithABlankFirstKeyIsAFreeSlotAfterwards) {
  XSAM x;
  init(x, 3);
  x.OPEN_IO(false);
  add(x, "A");
  add(x, "B");
  x.CLOSE();
  // Slot 1's key blanked behind the program's back, as a crash in the middle of a delete
  // might leave it.
  patch_file("R.DAT", x.layout().data_offset, std::string(12, ' '));  // both copies
  patch_file("R.DAT", 3600, "N");
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(x.allocation(1), ' ');
  EXPECT_EQ(x.NEXTFREESATZ(), 1);
  add(x, "C");
  x.CLOSE();
  const std::string f = file_bytes("R.DAT");
  EXPECT_EQ(f.substr(static_cast<std::size_t>(x.layout().data_offset), 6), "C     ");
}

}  // namespace
}  // namespace recfiles
