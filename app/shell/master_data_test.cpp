#include "app/shell/master_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "platform/file_limit_testing.h"
#include "runtime/currency.h"
#include "runtime/keys.h"
#include "tests/support/text_columns.h"

namespace app {
namespace {

using testing::file_bytes;
using testing::image_row;

// The lines of a master-data file; each gets its CR LF.
std::string stam_file(const std::vector<std::string>& lines) {
  std::string f;
  for (const auto& l : lines) f += l + "\r\n";
  return f;
}

using test_text::blanks;

// The 41 lines of a new installation: empty texts in their stored widths, the full VAT rate
// of today (or the old one of an installation in "DEM").
std::vector<std::string> new_installation(const char* full_rate = " 19 ") {
  std::vector<std::string> l = {"KORV+ Stammdaten", blanks(35)};
  for (int k = 0; k < 3; ++k) l.push_back(blanks(70));
  for (int k = 0; k < 20; ++k) l.push_back(blanks(55));
  for (int k = 0; k < 6; ++k) l.push_back(blanks(40));
  for (int k = 0; k < 4; ++k) l.push_back("*");
  for (const char* rate : {full_rate, "  7 ", "  0 "}) l.push_back(rate);
  l.push_back(blanks(30));
  l.push_back("");
  l.push_back("  5");
  return l;
}

class MasterDataTest : public testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
  }

  // The row of the latest key wait that holds text, or -1.
  int row_seen(std::string_view text) const {
    const auto& image = console.images_at_waits().back();
    for (int r = 0; r < 25; ++r)
      if (image_row(image, r).find(text) != std::string::npos) return r;
    return -1;
  }
  std::string line_seen(std::string_view text) const {
    const int r = row_seen(text);
    return r < 0 ? std::string() : image_row(console.images_at_waits().back(), r);
  }
};

// Today's full rate is 19 %; only an installation that still invoices in "DEM" keeps 15 %.
TEST_F(MasterDataTest, NewInstallationShowsTheDefaultsAndLeavingWritesTheWholeFile) {
  const struct {
    const char* currency;
    const char* full_rate;
  } cases[] = {{"", " 19 "}, {"EUR", " 19 "}, {"CHF", " 19 "}, {"DEM", " 15 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currency);
    std::filesystem::remove("2_STAM.DAT");
    runtime::SET_CURRENCY(c.currency);
    LOAD_MASTER_DATA();
    // Mask 6, then mask 3, each left with ESC; then back to the main menu.
    const std::size_t first = console.images_at_waits().size();
    console.type({"6", "\x1b", "3", "\x1b", "0"});
    master_data_menu();
    const auto& waits = console.images_at_waits();
    ASSERT_EQ(waits.size(), first + 5);
    auto row_with = [](const std::vector<std::uint8_t>& image, std::string_view text) {
      for (int r = 0; r < 25; ++r)
        if (const std::string row = image_row(image, r); row.find(text) != std::string::npos)
          return row;
      return std::string();
    };
    EXPECT_NE(row_with(waits[first + 1], " Voller Steuersatz (Default) ...: >")
                  .find(">" + std::string(c.full_rate) + "%<"),
              std::string::npos)
        << testing::image_text(waits[first + 1]);
    EXPECT_NE(row_with(waits[first + 1], " Halber Steuersatz (1) .........: >").find(">  7 %<"),
              std::string::npos);
    EXPECT_NE(row_with(waits[first + 1], " Export            (2) .........: >").find(">  0 %<"),
              std::string::npos);
    EXPECT_NE(row_with(waits[first + 3], "Formularoffset").size(), 0u);
    const std::string text = testing::image_text(waits[first + 3]);
    EXPECT_NE(text.find(">  5<"), std::string::npos) << text;

    EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(new_installation(c.full_rate)));
    // A file that exists holds its own rates, whatever the currency.
    runtime::SET_CURRENCY(c.full_rate == std::string(" 19 ") ? "DEM" : "EUR");
    LOAD_MASTER_DATA();
    EXPECT_EQ(vars::V_GET("st_mwst", 1), c.full_rate);
  }
}

TEST_F(MasterDataTest, EveryLeavingSavesAndShowsThePleaseWaitBox) {
  LOAD_MASTER_DATA();
  for (const char* leave : {"0", "\x1b"}) {
    std::filesystem::remove("2_STAM.DAT");
    console.type({leave});
    master_data_menu();
    EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(new_installation())) << int(leave[0]);
    EXPECT_NE(runtime::row_text(10).find("Stammdaten speichern:"), std::string::npos);
    EXPECT_NE(runtime::row_text(12).find("Bitte warten!"), std::string::npos);
  }
}

// Modules above the shell join items after the seven masks, listed by key whatever the
// order they were set in; an item set again for its key replaces the old one, and a key
// that no item holds is not offered.
TEST_F(MasterDataTest, ItemsJoinedFromAboveFollowTheMasksInTheOrderOfTheirKeys) {
  LOAD_MASTER_DATA();
  auto row_in = [](const std::vector<std::uint8_t>& image, std::string_view text) {
    for (int r = 0; r < 25; ++r)
      if (image_row(image, r).find(text) != std::string::npos) return r;
    return -1;
  };
  console.type({"8", "0"});
  master_data_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_EQ(console.images_at_waits().size(), 2u);  // "8" was not taken
  // The box's lines stand this many rows apart.
  const auto& plain = console.images_at_waits().front();
  const int step = row_in(plain, "<2> Briefkopf") - row_in(plain, "<1> Briefkopf");
  ASSERT_GT(step, 0) << testing::image_text(plain);
  EXPECT_EQ(row_in(plain, "<0> Zur"), row_in(plain, "<7> Datum einstellen") + step);

  std::string ran;
  set_master_data_item('9', "<9> Neun", [&ran] { ran += '9'; });
  set_master_data_item('8', "<8> Alt", [&ran] { ran += 'x'; });
  set_master_data_item('8', "<8> Acht", [&ran] { ran += '8'; });
  const std::size_t first = console.images_at_waits().size();
  console.type({"9", "8", "0"});
  master_data_menu();
  EXPECT_EQ(ran, "98");
  const auto& menu = console.images_at_waits()[first];
  const int seventh = row_in(menu, "<7> Datum einstellen");
  ASSERT_GE(seventh, 0) << testing::image_text(menu);
  EXPECT_EQ(row_in(menu, "<8> Acht"), seventh + step);
  EXPECT_EQ(row_in(menu, "<9> Neun"), seventh + 2 * step);
  EXPECT_EQ(row_in(menu, "<0> Zur"), seventh + 3 * step);
  EXPECT_EQ(row_in(menu, "<8> Alt"), -1);
}

TEST_F(MasterDataTest, FileIsReadBackAndRewrittenAsItWas) {
  std::vector<std::string> lines = new_installation();
  lines[1] = "Muster & Sohn GmbH" + blanks(17);
  lines[2] = "Werkzeuge aller Art" + blanks(51);
  lines[15] = "Zahlbar sofort ohne Abzug" + blanks(30);
  lines[25] = "Absender Zeile 1" + blanks(24);
  lines[30] = "Absender Zeile 6" + blanks(24);
  lines[35] = " 19 ";
  lines[38] = "Hamburg" + blanks(23);
  lines[39] = "Reserviert: bleibt wie er ist";
  lines[40] = " 12";
  runtime::testing::TempDir::write("2_STAM.DAT", stam_file(lines));
  LOAD_MASTER_DATA();
  EXPECT_EQ(vars::V_GET("st_gross", 1), lines[1]);
  EXPECT_EQ(vars::V_GET("st_kopf", 1), lines[2]);
  EXPECT_EQ(vars::V_GET("st_bed", 1), lines[15]);
  EXPECT_EQ(vars::V_GET("st_adr", 1), lines[25]);
  EXPECT_EQ(vars::V_GET("st_adr", 6), lines[30]);
  EXPECT_EQ(vars::V_GET("st_mwst", 1), " 19 ");
  EXPECT_EQ(vars::V_GET("st_ort", 1), lines[38]);
  EXPECT_EQ(vars::V_GET("st_zeilen", 1), " 12");
  SAVE_MASTER_DATA();
  EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(lines));
}

TEST_F(MasterDataTest, ValuesAreNormalisedWhenReadAndTheStarLinesSkipped) {
  std::vector<std::string> lines = new_installation();
  lines[1] = "Kurz";      // stored padded to 35
  lines[31] = "nicht *";  // lines 32 to 35 carry nothing
  lines[40] = "7";
  // Lines ending in LF alone and a Ctrl-Z at the end, as older editors leave them.
  std::string file;
  for (const auto& l : lines) file += l + "\n";
  file += "\x1a";
  runtime::testing::TempDir::write("2_STAM.DAT", file);
  LOAD_MASTER_DATA();
  EXPECT_EQ(vars::V_GET("st_gross", 1), "Kurz" + blanks(31));
  EXPECT_EQ(vars::V_GET("st_zeilen", 1), "  7");
  EXPECT_EQ(vars::V_GET("st_mwst", 1), " 19 ");
  SAVE_MASTER_DATA();
  lines[1] = "Kurz" + blanks(31);
  lines[31] = "*";
  lines[40] = "  7";
  EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(lines));
}

TEST_F(MasterDataTest, FileWithAnotherFirstLineIsIgnored) {
  for (const char* header : {"KORV+ STAMMDATEN", "korv+ stammdaten", "KORV+ Stammdaten ", ""}) {
    SCOPED_TRACE(header);
    std::vector<std::string> lines = new_installation();
    lines[0] = header;
    lines[1] = "Fremde Firma";
    lines[35] = " 99 ";
    lines[40] = "1";
    runtime::testing::TempDir::write("2_STAM.DAT", stam_file(lines));
    vars::V_SET("st_gross", 1, "");
    LOAD_MASTER_DATA();
    EXPECT_EQ(vars::V_GET("st_gross", 1), blanks(35));
    EXPECT_EQ(vars::V_GET("st_mwst", 1), " 19 ");
    EXPECT_EQ(vars::V_GET("st_zeilen", 1), "  5");
    // The ignored file is kept as 2_STAM.BAK before it is replaced, with one box.
    const std::size_t waits = console.images_at_waits().size();
    console.type({" "});
    SAVE_MASTER_DATA();
    EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(new_installation()));
    EXPECT_EQ(file_bytes("2_STAM.BAK"), stam_file(lines));
    ASSERT_EQ(console.images_at_waits().size(), waits + 1);
    EXPECT_NE(line_seen("ist als 2_STAM.BAK gesichert."), "");
    SAVE_MASTER_DATA();
    EXPECT_EQ(console.images_at_waits().size(), waits + 1) << "said once";
    EXPECT_EQ(file_bytes("2_STAM.BAK"), stam_file(lines));
  }
}

TEST_F(MasterDataTest, TheBackupKeepsTheFilesModeAndNeverCopiesWhatALinkLeadsTo) {
  std::vector<std::string> lines = new_installation();
  lines[0] = "Notizen";
  const std::string foreign = stam_file(lines);
  runtime::testing::TempDir::write("2_STAM.DAT", foreign);
  ASSERT_EQ(chmod("2_STAM.DAT", 0600), 0);
  LOAD_MASTER_DATA();
  console.type({" "});
  SAVE_MASTER_DATA();
  EXPECT_EQ(file_bytes("2_STAM.BAK"), foreign);
  struct stat st {};
  ASSERT_EQ(stat("2_STAM.BAK", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link to a file of another user: neither copied nor replaced, the save is refused.
  std::filesystem::remove("2_STAM.BAK");
  std::filesystem::remove("2_STAM.DAT");
  std::filesystem::create_directory("elsewhere");
  runtime::testing::TempDir::write("elsewhere/secret", "nur für root\r\n");
  std::filesystem::create_symlink("elsewhere/secret", "2_STAM.DAT");
  LOAD_MASTER_DATA();
  try {
    SAVE_MASTER_DATA();
    FAIL() << "the link was copied or replaced";
  } catch (const runtime::RunError& e) {
    EXPECT_EQ(e.error_number, 5);
  }
  EXPECT_FALSE(std::filesystem::exists("2_STAM.BAK"));
  EXPECT_TRUE(std::filesystem::is_symlink("2_STAM.DAT"));
  EXPECT_EQ(file_bytes("elsewhere/secret"), "nur für root\r\n");
}

// A file cut short: what it has is read, the rest keeps its defaults; the start says so once,
// and the file is kept as 2_STAM.BAK before the next save replaces it.
TEST_F(MasterDataTest, FileCutShortKeepsTheDefaultsAndIsKeptBeforeTheNextSave) {
  std::vector<std::string> lines = new_installation();
  lines[1] = "Nur der Name";
  lines.resize(20);
  runtime::testing::TempDir::write("2_STAM.DAT", stam_file(lines));
  LOAD_MASTER_DATA();
  EXPECT_EQ(vars::V_GET("st_gross", 1), "Nur der Name" + blanks(23));
  const std::vector<std::string> defaults = new_installation();
  EXPECT_EQ(vars::V_GET("st_mwst", 1), defaults[35]);
  EXPECT_EQ(vars::V_GET("st_mwst", 3), defaults[37]);
  EXPECT_EQ(vars::V_GET("st_zeilen", 1), "  5");

  console.type({" "});
  REPORT_INCOMPLETE_MASTER_DATA();
  EXPECT_NE(line_seen("Die Datei 2_STAM.DAT ist unvollst\x84ndig:"), "");
  EXPECT_NE(line_seen("sie hat nur 20 von 41 Zeilen."), "");
  const std::size_t waits = console.images_at_waits().size();
  REPORT_INCOMPLETE_MASTER_DATA();
  EXPECT_EQ(console.images_at_waits().size(), waits) << "said once";

  console.type({" "});
  SAVE_MASTER_DATA();
  EXPECT_EQ(file_bytes("2_STAM.BAK"), stam_file(lines));
  std::vector<std::string> whole = new_installation();
  whole[1] = "Nur der Name" + blanks(23);
  EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(whole));
}

TEST_F(MasterDataTest, ReadAndWriteErrorsEndTheProgramWithARunTimeError) {
  LOAD_MASTER_DATA();
  std::filesystem::create_directory("2_STAM.DAT");
  try {
    SAVE_MASTER_DATA();
    FAIL() << "saving into a directory went through";
  } catch (const runtime::RunError& e) {
    EXPECT_NE(e.error_number, 0);
  }
  // A name that exists but cannot be read as a file.
  try {
    LOAD_MASTER_DATA();
    FAIL() << "reading a directory went through";
  } catch (const runtime::RunError& e) {
    EXPECT_NE(e.error_number, 0);
  }
}

TEST_F(MasterDataTest, ACutSaveEndsWithAWriteFaultAndKeepsTheOldFile) {
  std::vector<std::string> lines = new_installation();
  lines[1] = "Alte Firma" + blanks(25);
  const std::string old_file = stam_file(lines);
  runtime::testing::TempDir::write("2_STAM.DAT", old_file);
  LOAD_MASTER_DATA();
  vars::V_SET("st_gross", 1, "Neue Firma");
  lines[1] = "Neue Firma" + blanks(25);
  platform::testing::expect_old_or_new_at_every_cut("2_STAM.DAT", old_file, stam_file(lines), [] {
    try {
      SAVE_MASTER_DATA();
      return true;
    } catch (const runtime::RunError& e) {
      EXPECT_EQ(e.error_number, 101);
      return false;
    }
  });
}

TEST_F(MasterDataTest, MasksShowTheirLinesWithTheRepeatingLabels) {
  LOAD_MASTER_DATA();
  console.type({"4", "\x1b", "5", "\x1b", "2", "\x1b", "1", "\x1b", "7", "\x1b", "0"});
  master_data_menu();
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), 11u);
  // The labels in the order the rows show them.
  auto labels = [](const std::vector<std::uint8_t>& image, std::string_view field_start) {
    std::string found;
    for (int r = 0; r < 25; ++r) {
      const std::string row = image_row(image, r);
      const std::size_t at = row.find(field_start);
      if (at != std::string::npos && at >= 2) found += row.substr(at - 2, 2) + " ";
    }
    return found;
  };
  EXPECT_EQ(labels(waits[1], ">" + blanks(55) + "<"), "01 02 03 01 02 03 01 02 03 01 ");
  EXPECT_EQ(labels(waits[3], ">" + blanks(55) + "<"), "01 01 01 01 01 01 01 01 01 01 ");
  EXPECT_NE(testing::image_text(waits[1]).find("Stammdaten - Zahlungsbedingungen eingeben:"),
            std::string::npos);
  EXPECT_NE(testing::image_text(waits[3]).find("Stammdaten - Meldetexte eingeben:"),
            std::string::npos);
  const std::string right = testing::image_text(waits[5]);
  EXPECT_NE(right.find("Briefkopf rechts:"), std::string::npos);
  std::size_t sender_fields = 0;
  for (std::size_t at = right.find(">" + blanks(40) + "<"); at != std::string::npos;
       at = right.find(">" + blanks(40) + "<", at + 1))
    ++sender_fields;
  EXPECT_EQ(sender_fields, 6u);
  const std::string top = testing::image_text(waits[7]);
  EXPECT_NE(top.find(">" + blanks(35) + "<"), std::string::npos) << top;
  EXPECT_NE(top.find(">" + blanks(70) + "<"), std::string::npos);
  const std::string date = testing::image_text(waits[9]);
  EXPECT_NE(date.find(" Tagesdatum: >" + vars::V_GET("datum", 1) + "<"), std::string::npos) << date;
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(MasterDataTest, TypedValuesAreSavedAndComeBackAtTheNextStart) {
  LOAD_MASTER_DATA();
  // Mask 1: name, then the three letterhead lines; Enter on the last field ends the mask.
  console.type({"1"});
  console.type_text("Muster GmbH\rZeile eins\r\r\r");
  // Mask 6: the reduced rate becomes 10.
  console.type({"6", "\r"});
  console.type_text("10\r\r");
  console.type({"0"});
  master_data_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::string saved = file_bytes("2_STAM.DAT");
  CLOSE_DATA_FILES();

  testing::OtherRun next_start;
  ASSERT_TRUE(SETUP_DATA_FILES());
  LOAD_MASTER_DATA();
  EXPECT_EQ(vars::V_GET("st_gross", 1), "Muster GmbH" + blanks(24));
  EXPECT_EQ(vars::V_GET("st_kopf", 1), "Zeile eins" + blanks(60));
  EXPECT_EQ(vars::V_GET("st_mwst", 2), vars::VD_NORM("10", vars::V_DESC("st_mwst")));
  EXPECT_EQ(vars::V_GET("st_mwst", 1), " 19 ");
  SAVE_MASTER_DATA();
  EXPECT_EQ(file_bytes("2_STAM.DAT"), saved);
}

TEST_F(MasterDataTest, DateMaskChangesTheWorkingDateOnly) {
  LOAD_MASTER_DATA();
  console.type({"7", "\x19"});  // Ctrl-Y empties the field first
  console.type_text("1.2.99\r");
  console.type({"0"});
  master_data_menu();
  EXPECT_EQ(vars::V_GET("datum", 1), vars::VD_NORM("1.2.99", vars::V_DESC("datum")));
  EXPECT_EQ(file_bytes("2_STAM.DAT"), stam_file(new_installation()));
}

}  // namespace
}  // namespace app
