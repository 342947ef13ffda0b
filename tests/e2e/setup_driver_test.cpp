// The printer driver screens of setup in a real terminal: sequences edited, the driver
// saved under a cleaned name, loaded again, and a refused name.
#include <gtest/gtest.h>

#include "tests/e2e/setup_e2e.h"

namespace e2e::setup_e2e {
namespace {

class SetupDriverTest : public SetupE2eTest {
 protected:
  // From the main menu past the note into the driver menu.
  ::testing::AssertionResult open_driver_menu() {
    term().type("2");
    auto note = term().wait_until([&] { return term().contains(" Hinweis zur Verwendung von Druckertreibern:"); },
                                  "the note on drivers");
    if (!note) return note;
    term().type(" ");
    return wait_for_driver_menu();
  }
  ::testing::AssertionResult wait_for_driver_menu() {
    return term().wait_until([&] { return term().contains("<5> Standardwerte setzen"); }, "the driver menu");
  }
  ::testing::AssertionResult save_as(std::string_view name) {
    term().type("2");
    auto mask = term().wait_until([&] { return term().contains(" Name:>"); }, "the save mask");
    if (!mask) return mask;
    term().type(cell(name));
    return ::testing::AssertionSuccess();
  }
};

// Slot 27: 27, "&40", blank is ESC "@". The driver saved as "MY FILE" is MYFILE.DTD and
// loads again with the same tables.
TEST_F(SetupDriverTest, SequenceEditedSavedAndLoadedAgain) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  ASSERT_TRUE(open_driver_menu());
  t.type("3");
  ASSERT_TRUE(wait_for_table("Druckerdaten (NONAME) Steuersequenzen:"));
  t.type(downs(26) + cell("27") + cell("&40") + cell(""));
  ASSERT_TRUE(t.wait_for_text_at(18, 0, "│27│12 LPI│ 27│ 64│   │"));
  t.type(key::kEsc);
  ASSERT_TRUE(wait_for_driver_menu());

  ASSERT_TRUE(save_as("MY FILE"));
  ASSERT_TRUE(wait_for_driver_menu());
  ASSERT_TRUE(t.wait_until([&] { return dir().read_file("MYFILE.DTD").size() == 5919; }, "MYFILE.DTD"));
  const std::string saved = dir().read_file("MYFILE.DTD");
  ASSERT_EQ(saved.size(), 5919u);
  EXPECT_EQ(saved.substr(0, 31), std::string("wuka VOXRAN Druckertreiber\x1a" "1.00"));
  // Slot 27: name "12 LPI", then the sequence of two bytes.
  EXPECT_EQ(bytes_at(saved, 31 + 27 * 24, 10), std::string("\x06" "12 LPI" "\x02\x1b@", 10));

  // Standard values, then load the file: the sequence is back.
  t.type("5");
  ASSERT_TRUE(t.wait_until([&] { return t.contains("Druckertreiber MYFILE"); }, "the question"));
  t.type("j");
  ASSERT_TRUE(wait_for_driver_menu());
  t.type("1");
  ASSERT_TRUE(t.wait_until([&] { return t.contains("MYFILE.DTD"); }, "the file list"));
  t.type(key::kEnter);
  ASSERT_TRUE(wait_for_driver_menu());
  ASSERT_TRUE(save_as("COPY"));
  ASSERT_TRUE(wait_for_driver_menu());
  ASSERT_TRUE(t.wait_until([&] { return dir().read_file("COPY.DTD").size() == 5919; }, "COPY.DTD"));
  EXPECT_EQ(dir().read_file("COPY.DTD"), saved);

  t.type("0");
  ASSERT_TRUE(wait_for_menu());
  EXPECT_TRUE(quit());
}

TEST_F(SetupDriverTest, NameWithTwoDotsShowsTheInvalidNameBox) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  ASSERT_TRUE(open_driver_menu());
  ASSERT_TRUE(save_as("A.B.C"));
  EXPECT_TRUE(t.wait_until(
      [&] {
        return t.contains("Ungültiger Dateiname!") && t.contains("Nur Buchstaben,Ziffern und") &&
               t.contains("\"-\" bzw. \"_\" erlaubt.");
      },
      "the invalid-name box"));
  t.type(" ");
  ASSERT_TRUE(wait_for_driver_menu());
  EXPECT_FALSE(dir().exists("A.B.C.DTD"));
  t.type(key::kEsc);
  ASSERT_TRUE(wait_for_menu());
  EXPECT_TRUE(quit());
}

}  // namespace
}  // namespace e2e::setup_e2e
