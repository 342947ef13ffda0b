// The channel, job and colour tables of setup in a real terminal, and the files they write.
#include <gtest/gtest.h>

#include "tests/e2e/setup_e2e.h"

namespace e2e::setup_e2e {
namespace {

using SetupTablesTest = SetupE2eTest;

std::string text_field(std::string_view text, std::size_t max) {
  return std::string(1, static_cast<char>(text.size())) + std::string(text) + std::string(max - text.size(), '\0');
}

// Channel 6 edited cell by cell, the driver picked from the box; ESC writes the record.
TEST_F(SetupTablesTest, ChannelSixIsWrittenAtItsOffset) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  t.type("3");
  ASSERT_TRUE(wait_for_table("Druckerkanäle:"));
  t.type(downs(5) + "Kasse 1" + std::string(key::kEnter) + "R*.TXT" + std::string(key::kEnter) + f3());
  // The box from row 7 (two above the cell on row 9) to row 17, seven entries.
  ASSERT_TRUE(t.wait_for_text_at(17, 40, "└"));
  EXPECT_EQ(t.text(7, 40, 1), "┌");
  EXPECT_EQ(t.text(8, 41, 23), "Interne Druckertreiber:");
  EXPECT_EQ(t.text(10, 41, 35), " ASCII     Datenexport >> ASCII    ");
  EXPECT_EQ(t.text(16, 41, 35), " PS        PS-Drucker (Courier)    ");
  t.type(downs(6) + std::string(key::kEnter));
  ASSERT_TRUE(t.wait_for_text_at(9, 50, "│PS                   │"));
  // The table again where the box stood.
  EXPECT_EQ(t.text(7, 0, 79), "│04│Nulldevice          │nul                      │                     │ │ │ │");
  t.type(std::string(key::kEnter) + "j" + std::string(key::kEnter) + std::string(key::kEnter) + "x" +
         std::string(key::kEnter));
  ASSERT_TRUE(t.wait_for_text_at(9, 0, "│06│Kasse 1             │R*.TXT                   │PS                   │X│ │X│"));
  ASSERT_TRUE(esc_to_menu());

  const std::string file = dir().read_file("VOXRAN.DRK");
  ASSERT_EQ(file.size(), 31u + 77u * 33u);
  EXPECT_EQ(file.substr(0, 31), std::string("wuka VOXRAN Druckerdevices\x1a" "1.00"));
  const std::string record = text_field("Kasse 1", 20) + text_field("PS", 25) + text_field("R*.TXT", 25) +
                             std::string("\x01\x00\x00\x01", 4);
  EXPECT_EQ(bytes_at(file, 31 + 77 * 6, 77), record);
  // Channel 5 keeps its default.
  EXPECT_EQ(bytes_at(file, 31 + 77 * 5, 21), text_field("Spooler", 20));
  EXPECT_TRUE(quit());
}

TEST_F(SetupTablesTest, JobTableWithoutAJobFileSaysSo) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  t.type("4");
  ASSERT_TRUE(t.wait_until(
      [&] {
        return t.contains(" Die Tabelle existiert nicht! ") && t.contains(" Bei fehlender Druckjobtabelle erfolgen ") &&
               t.contains(" Bitte Taste drücken!");
      },
      "the note"));
  t.type(" ");
  ASSERT_TRUE(wait_for_menu());
  EXPECT_FALSE(dir().exists("VOXRAN.DRJ"));
  EXPECT_TRUE(quit());
}

// The maintenance key edits the default table and creates the file; k1 blank, k2 3 and
// k3 5 are stored as k1 3, k2 5. Key 4 then finds the file.
TEST_F(SetupTablesTest, MaintenanceKeyCreatesTheJobFileWithPackedChannels) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  t.type("w");
  ASSERT_TRUE(wait_for_table("Druckjobs und zugehörige Kanäle:"));
  ASSERT_TRUE(t.wait_for_text_at(4, 0, "│01│                    │Papier              │ 80││  1│   │"));
  t.type(cell("TEST") + std::string(key::kEnter) + std::string(key::kEnter) + cell("") + cell("3") + cell("5"));
  ASSERT_TRUE(t.wait_for_text_at(4, 0, "│01│TEST                │Papier              │ 80││   │  3│  5│"));
  ASSERT_TRUE(esc_to_menu());
  const std::string file = dir().read_file("VOXRAN.DRJ");
  ASSERT_EQ(file.size(), 5628u);
  EXPECT_EQ(file.substr(0, 28), std::string("wuka VOXRAN Druckerjobs\x1a" "1.00"));
  EXPECT_EQ(bytes_at(file, 28 + 56, 56), text_field("TEST", 20) + text_field("Papier", 26) +
                                              std::string("\x50\x00\x03\x05\x00\x00\x00\x00", 8));
  EXPECT_EQ(bytes_at(file, 28 + 56 * 99 + 50, 6), std::string("\x20\0\0\0\0\0", 6));

  t.type("4");
  ASSERT_TRUE(t.wait_for_text_at(4, 0, "│01│TEST                │Papier              │ 80││  3│  5│   │"));
  ASSERT_TRUE(esc_to_menu());
  EXPECT_TRUE(quit());
}

// 16 and "x" are no colours: shown blank and stored as 0. ESC writes the whole file.
TEST_F(SetupTablesTest, ColourValuesOutsideTheRangeBecomeZero) {
  auto& t = start();
  ASSERT_TRUE(wait_for_menu());
  t.type("1");
  ASSERT_TRUE(wait_for_table("Bildschirmfarben"));
  ASSERT_TRUE(t.wait_for_text_at(5, 0, "║Untergrund grün ║  15│   2│X∙│═║"));
  t.type(cell("16") + cell("x"));
  ASSERT_TRUE(t.wait_for_text_at(5, 17, "║    │    │"));
  // The sample of the pair is drawn again, black on black now.
  EXPECT_TRUE(t.wait_until([&] { return t.cell(5, 28).fg == 0 && t.cell(5, 28).bg == 0; }, "the new sample"));
  ASSERT_TRUE(esc_to_menu());
  const std::string file = dir().read_file("VOXRAN.VID");
  ASSERT_EQ(file.size(), 1524u);
  EXPECT_EQ(file.substr(0, 29), std::string("wuka VOXRAN Bildschirmfarben\x1a"));
  EXPECT_EQ(bytes_at(file, 29 + 23 + 17, 6), std::string("\x00\x00\x0f\x02\x07\x00", 6));
  // The menu is drawn in the new colours at once: role 1 is black on black now.
  EXPECT_EQ(t.cell(0, 0).bg, 0);
  EXPECT_TRUE(quit());
}

}  // namespace
}  // namespace e2e::setup_e2e
