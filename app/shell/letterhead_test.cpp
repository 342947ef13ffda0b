#include "app/shell/letterhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "app/shell/variables.h"
#include "tests/support/text_columns.h"

namespace app {
namespace {

using test_text::pad;
using test_text::blanks;

// The EPSONLQ control sequences the head uses.
const std::string kTenCpi = "\x1bP\x12", kTwelveCpi = "\x1bM\x12";
const std::string kWideOn = "\x1bW\x01", kWideOff = std::string("\x1bW\0", 3), kNl = "\r\n";

class LetterheadTest : public testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_MASTER_DATA();
    vars::V_SET("st_gross", 1, "Muster GmbH");
    for (int k = 1; k <= 3; ++k) vars::V_SET("st_kopf", k, "Kopf " + std::to_string(k));
    for (int k = 1; k <= 10; ++k) vars::V_SET("st_adr", k, "Absender " + std::to_string(k));
    for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, "Empfaenger " + std::to_string(k));
  }

  // The head printed on channel 5, the spooler file with the default driver.
  std::string printed(vars::Var address_variable) {
    EXPECT_EQ(print::DR_KANAL_OEFFNEN(5), 0);
    PRINT_LETTERHEAD(address_variable);
    EXPECT_EQ(print::DR_FEHLER(), 0);
    print::DR_SCHLIESSEN();
    return testing::file_bytes("SPOOLER.SPL");
  }

  // Name and letterhead lines, then the switch to 12 characters per inch.
  static std::string top() {
    std::string t = kTenCpi + blanks(7) + kWideOn + pad("Muster GmbH", 35) + kWideOff + kNl;
    for (int k = 1; k <= 3; ++k) t += blanks(7) + pad("Kopf " + std::to_string(k), 70) + kNl;
    return t + kTwelveCpi;
  }
  static std::string sender(int k) { return pad("Absender " + std::to_string(k), 40); }
  static std::string address(const std::string& name, int k) {
    return blanks(10) + pad(name + " " + std::to_string(k), 40) + blanks(4);
  }
};

TEST_F(LetterheadTest, FormOffsetFiveShiftsTheAddressWindowDown) {
  vars::V_SET("st_zeilen", 1, "5");
  std::vector<std::string> lines;
  lines.push_back(blanks(54));                                               // head line 1
  for (int i = 2; i <= 5; ++i) lines.push_back(blanks(54) + sender(i - 1));  // before the window
  for (int a = 1; a <= 6; ++a)
    lines.push_back(address("Empfaenger", a) + sender(a + 4));  // 6 .. 11
  for (int i = 12; i <= 15; ++i) lines.push_back(blanks(50));   // after the sender block
  std::string expected = top();
  for (const auto& l : lines) expected += l + kNl;
  EXPECT_EQ(printed(var::r_adr), expected);
}

TEST_F(LetterheadTest, FormOffsetZeroPutsTheSixthSenderLineFourColumnsLeft) {
  vars::V_SET("st_zeilen", 1, "0");
  vars::V_SET("s_adr", 1, "Folgeseite");
  std::vector<std::string> lines;
  lines.push_back(address("Folgeseite", 1).substr(0, 10) + pad("Folgeseite", 40) + blanks(4));
  for (int i = 2; i <= 6; ++i) lines.push_back(blanks(10) + blanks(40) + blanks(4) + sender(i - 1));
  lines.push_back(blanks(50) + sender(6));  // the first line after the window
  for (int i = 8; i <= 10; ++i) lines.push_back(blanks(50) + sender(i - 1));
  std::string expected = top();
  for (const auto& l : lines) expected += l + kNl;
  const std::string bytes = printed(var::s_adr);
  EXPECT_EQ(bytes, expected);
  // The column the sender text starts at, per head line.
  const std::string body = bytes.substr(top().size());
  std::vector<std::size_t> columns;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find(kNl, at);
    const std::size_t text = body.find("Absender", at);
    if (text < end) columns.push_back(text - at);
    at = end + kNl.size();
  }
  EXPECT_EQ(columns, (std::vector<std::size_t>{54, 54, 54, 54, 54, 50, 50, 50, 50}));
}

TEST_F(LetterheadTest, TheAddressComesFromTheNamedVariable) {
  vars::V_SET("st_zeilen", 1, "1");
  for (int k = 1; k <= 6; ++k) vars::V_SET("ma_adr", k, "Mahnung " + std::to_string(k));
  std::string expected = top() + blanks(54) + kNl;
  for (int a = 1; a <= 6; ++a) expected += address("Mahnung", a) + sender(a) + kNl;
  for (int i = 8; i <= 11; ++i) expected += blanks(50) + sender(i - 1) + kNl;
  EXPECT_EQ(printed(var::ma_adr), expected);
}

}  // namespace
}  // namespace app
