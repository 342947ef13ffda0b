#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/export/export.h"
#include "app/openitems/openitems_testing.h"
#include "app/shell/master_data.h"
#include "runtime/files.h"

namespace app::exports {
namespace {

using ::testing::HasSubstr;

const std::string& kEnter = openitems::testing::kEnter;
const std::string& kEsc = openitems::testing::kEsc;

class ExportSettingsTest : public openitems::testing::OpenItemsTest {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    register_exports();
  }
};

// A new installation shows the defaults; typing the numbers and the other chart saves them
// with that chart's revenue accounts, which still held the first chart's defaults.
TEST_F(ExportSettingsTest, TheMaskBehindTheMasterDataSavesTheSettingsFile) {
  type({"9", "29098", kEnter, "55003", kEnter, kEnter, kEnter, "SKR04", kEnter});
  for (int k = 0; k < 7; ++k) type({kEnter});
  type({"0"});
  master_data_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(screens_with("<9> Export f\x81r Steuerberater").size(), 2u);  // before and after
  const std::string mask = screens_with("Sammeldebitor").front();
  EXPECT_THAT(mask, HasSubstr("8400"));
  EXPECT_THAT(mask, HasSubstr("10000"));
  EXPECT_EQ(app::testing::file_bytes("2_EXPO.DAT"),
            "KORV+ Export\r\n29098\r\n55003\r\n01.01\r\n4\r\nSKR04\r\n4400\r\n4300\r\n4120\r\n"
            "4125\r\n4337\r\n4185\r\n10000\r\n");
  EXPECT_TRUE(runtime::FILE_EXISTS("2_STAM.DAT"));
}

// A value that is wrong is named; ESC gives up the changes and writes nothing.
TEST_F(ExportSettingsTest, AWrongChartIsNamedAndEscKeepsTheFile) {
  runtime::testing::TempDir::write("2_EXPO.DAT", "KORV+ Export\r\n29098\r\n55003\r\n");
  const std::string before = app::testing::file_bytes("2_EXPO.DAT");
  type({kEnter, kEnter, kEnter, kEnter, "SKR99", kEnter});
  for (int k = 0; k < 7; ++k) type({kEnter});
  type({kEsc});
  export_settings_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("Kontenrahmen SKR03 oder SKR04"));
  EXPECT_EQ(app::testing::file_bytes("2_EXPO.DAT"), before);
}

}  // namespace
}  // namespace app::exports
