#include "app/korvalis/korvalis.h"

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

TEST_F(KorvalisMainTest, AnInvalidKeyBeepsAndTheEndClosesTheFiles) {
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

// The program joins the seller mask and the export settings to the master-data menu as keys
// 8 and 9, after the seven masks and before "<0> Zurück".
TEST_F(KorvalisMainTest, TheMasterDataMenuOffersTheSellerMaskAndTheExportSettings) {
  EXPECT_EQ(run({"2", "8", "\x1b", "0", "0", "j"}), 0);
  EXPECT_EQ(console.keys_left(), 0u);
  const auto& waits = console.images_at_waits();
  ASSERT_GE(waits.size(), 3u);
  const auto& menu = waits[1];
  auto row_in = [&menu](std::string_view text) {
    for (int r = 0; r < 25; ++r)
      if (image_row(menu, r).find(text) != std::string::npos) return r;
    return -1;
  };
  const int seventh = row_in("<7> Datum einstellen");
  const int step = seventh - row_in("<6> MwSt-S");
  ASSERT_GT(step, 0) << testing::image_text(menu);
  EXPECT_EQ(row_in("<8> E-Rechnung"), seventh + step);
  EXPECT_EQ(row_in("<9> Export f\x81r Steuerberater"), seventh + 2 * step);
  EXPECT_EQ(row_in("<0> Zur\x81" "ck"), seventh + 3 * step);
  EXPECT_NE(testing::image_text(waits[2]).find("Firma ......."), std::string::npos)
      << testing::image_text(waits[2]);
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
