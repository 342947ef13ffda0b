#include "app/shell/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "runtime/keys.h"

namespace app {
namespace {

using testing::image_row;

class KorvalisMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files exist already: creating them looks for ESC and would take the typed keys.
    testing::OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }

  int run(std::initializer_list<std::string> keys) {
    console.type(keys);
    return runtime::run_with_console(console, {}, korvalis_main);
  }
  // Row 4 (the main menu's title row) at every key wait.
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& image : console.images_at_waits()) {
      std::string row = image_row(image, 4);
      row.erase(0, row.find_first_not_of(" \xDC"));
      row.erase(row.find_last_not_of(' ') + 1);
      t.push_back(row);
    }
    return t;
  }

  runtime::testing::TempDir dir;
  platform::HeadlessConsole console;
};

const std::string kMenu = "Programmwahl KORVALIS [2.00]:";
const std::string kMasterMenu = "KORVALIS Stammdaten:";

TEST_F(KorvalisMainTest, AnInvalidKeyBeepsAndTheMenuStays) {
  EXPECT_EQ(run({"9", "0", "j"}), 0);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.beeps(), 1) << "the invalid key 9";
  const std::vector<std::string> t = titles();
  ASSERT_EQ(t.size(), 3u) << "a wait per key, the end question last";
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(t[i], kMenu) << i;
  EXPECT_EQ(image_row(console.images_at_waits()[2], 9, 32, 17), "KORVALIS beenden:");
  // The files were closed at the end.
  for (const char* name : {"2_RNG.DAT", "2_TEXT.DAT", "2_MAHN.DAT", "2_ARTI.DAT", "2_KUND.DAT"})
    EXPECT_EQ(testing::file_bytes(name)[3600], 'J') << name;
}

TEST_F(KorvalisMainTest, KeyTwoOpensTheMasterDataLoadedAtStart) {
  // Master data from an earlier run: the full VAT rate is 19.
  {
    testing::OtherRun earlier;
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_MASTER_DATA();
    vars::V_SET("st_mwst", 1, " 19 ");
    SAVE_MASTER_DATA();
    CLOSE_DATA_FILES();
  }
  EXPECT_EQ(run({"2", "6", "\x1b", "0", "0", "j"}), 0);
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), 6u);
  EXPECT_EQ(titles()[0], kMenu);
  EXPECT_NE(testing::image_text(waits[1]).find(kMasterMenu), std::string::npos);
  const std::string mask = testing::image_text(waits[2]);
  EXPECT_NE(mask.find("> 19 %<"), std::string::npos) << mask;
  EXPECT_EQ(titles()[4], kMenu);
}

TEST_F(KorvalisMainTest, EscAsksTooAndNoReturnsToTheMenu) {
  EXPECT_EQ(run({"\x1b", "n", "2", "0", "0", "J"}), 0);
  const std::vector<std::string> t = titles();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], kMenu);
  EXPECT_EQ(t[2], kMenu) << "after the answer n";
  EXPECT_NE(testing::image_text(console.images_at_waits()[3]).find(kMasterMenu), std::string::npos);
  EXPECT_EQ(t[4], kMenu) << "back from the master data";
  EXPECT_TRUE(runtime::testing::TempDir::read("2_STAM.DAT").starts_with("KORV+ Stammdaten\r\n"));
}

}  // namespace
}  // namespace app
