// The export items in the program's menus.
#include <gtest/gtest.h>

#include <string>

#include "app/korvalis/korvalis.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "vars/vars.h"

namespace app {
namespace {

class KorvalisExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    for (const auto& [file, key, value] :
         {std::tuple{kCustomerFile, "ku_such", "MEIER"}, std::tuple{kArticleFile, "ar_nr", "100"},
          std::tuple{kOpenItemFile, "ma_nr", "A1001"}}) {
      xsam_file(file).CLEARVARS();
      vars::V_SET(key, 1, value);
      if (file == kCustomerFile) vars::V_SET("ku_buha", 1, "Meier");
      if (file == kOpenItemFile) vars::V_SET("ma_betrag", 1, "10");
      xsam_file(file).ADDREC();
      ASSERT_EQ(xsam_file(file).error_code(), 0);
    }
    CLOSE_DATA_FILES();
  }

  bool seen(const std::string& text) const {
    for (const auto& image : console.images_at_waits())
      if (testing::image_text(image).find(text) != std::string::npos) return true;
    return false;
  }

  runtime::testing::TempDir dir;
  testing::KeysAtWaitsConsole console;
};

TEST_F(KorvalisExportsTest, TheListMenusExportCsvAndTheExportsAreOffered) {
  const std::string esc(1, runtime::key::kEsc);
  console.type({"4", "5", "5", "\r", "0", "0",    // customers: printer lists, export
                "3", "5", "4", "\r", "0", "0",    // articles
                "5", "2", "4", "\r",              // open items: printer lists, export
                "3", "\r", "0", "0",              // the posting batch: settings missing
                "2", "9", esc, "0",               // the settings mask in the master data
                "0", "j"});
  EXPECT_EQ(runtime::run_with_console(console, {}, korvalis_main), 0);
  EXPECT_EQ(console.keys_left(), 0u);
  for (const char* name : {"KUNDEN.CSV", "ARTIKEL.CSV", "OFFENE_POSTEN.CSV"}) {
    EXPECT_TRUE(runtime::FILE_EXISTS(name)) << name;
    EXPECT_TRUE(seen(std::string("Die Datei ") + name)) << name;
  }
  EXPECT_TRUE(seen("<3> Export f\x81r Steuerberater"));
  EXPECT_TRUE(seen("Berater- und Mandantennummer"));
  EXPECT_TRUE(seen("<9> Export f\x81r Steuerberater"));
  EXPECT_TRUE(seen("Sammeldebitor"));
  EXPECT_TRUE(runtime::FILE_EXISTS("2_EXPO.DAT"));
}

}  // namespace
}  // namespace app
