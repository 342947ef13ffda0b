#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"
#include "print/ports.h"
#include "recfiles/recfiles.h"
#include "tests/support/text_columns.h"

namespace app::openitems {
namespace {

using ::testing::HasSubstr;

using test_text::pad;
using test_text::blanks;

TEST(DunningDateKey, EightCharacterDatesBecomeYearMonthDay) {
  struct Case {
    std::string date, key;
  };
  const Case cases[] = {
      {"24.12.26", "261224"}, {"01.01.99", "990101"}, {"        ", "      "},
      {"", "      "},         {"1.12.26", "      "},  {"24.12.2026", "      "},
  };
  for (const Case& c : cases) EXPECT_EQ(dunning_date_key(c.date), c.key) << "'" << c.date << "'";

  // Due means: the key is not later than today's.
  const std::string today = dunning_date_key("24.12.26");
  EXPECT_LE(dunning_date_key("24.12.26"), today) << "today is due";
  EXPECT_GT(dunning_date_key("25.12.26"), today) << "tomorrow is not";
  EXPECT_LE(dunning_date_key("        "), today) << "a blank date is always due";
  EXPECT_LE(dunning_date_key("1.1.27"), today) << "so is one that is not 8 characters long";
  // Two-digit years compare as text: 99 comes after 26.
  EXPECT_GT(dunning_date_key("01.01.99"), dunning_date_key("31.12.26"));
}

class DunningPlaceholders : public testing::OpenItemsTest {};

TEST_F(DunningPlaceholders, FirstOccurrenceOnlyAndTheSameLength) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {"Rechnung ##RE_NR# vom #RE_DAT#", "Rechnung R0000001 vom 01.12.26"},
      {"##RE_NR# und ##RE_NR#", "R0000001 und ##RE_NR#"},
      {"Betrag:##BETRAG###DM", "Betrag:     119.00DM"},
      {"ohne Platzhalter", "ohne Platzhalter"},
      {"#RE_DAT##RE_DAT#", "01.12.26#RE_DAT#"},
  };
  for (const Case& c : cases) {
    const std::string line = pad(c.line, 64);
    const std::string out = replace_placeholders(line, "R0000001", "01.12.26", "     119.00");
    EXPECT_EQ(out, pad(c.expected, 64)) << c.line;
  }
  // Today's currency stands where a text of the old one says "DM" after the amount.
  runtime::SET_CURRENCY("EUR");
  const Case today[] = {
      {"Betrag:##BETRAG###DM", "Betrag:     119.00EUR"},
      {"über ##BETRAG### DM. Bitte", "über      119.00 EUR. Bitte"},
      {"##BETRAG### DMark", "     119.00 DMark"},
      {"##BETRAG### EUR", "     119.00 EUR"},
  };
  for (const Case& c : today)
    EXPECT_EQ(replace_placeholders(pad(c.line, 64), "", "", "     119.00"), pad(c.expected, 64)) << c.line;
  runtime::SET_CURRENCY("DEM");
  // A placeholder at the end of the line does not lengthen it.
  const std::string at_end = blanks(53) + "##BETRAG###";
  EXPECT_EQ(replace_placeholders(at_end, "", "", "12345678.90"), blanks(53) + "12345678.90");
}

class DunningRunTest : public testing::OpenItemsTest {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    job_to_file(7, "MAHN.TXT");
    vars::V_SET("st_gross", 1, "Muster GmbH");
    vars::V_SET("st_ort", 1, "Musterstadt, den ");
    vars::V_SET("st_zeilen", 1, "0");
    for (int level = 1; level <= 4; ++level) {
      vars::V_SET("mt_titel", 1, "Mahnstufe " + std::to_string(level));
      for (int k = 1; k <= 16; ++k) vars::V_SET("mt_text", k, "");
      vars::V_SET("mt_text", 1, "Rechnung ##RE_NR# vom #RE_DAT# ueber ##BETRAG### DM.");
      vars::V_SET("mt_text", 2, "##RE_NR# und ##RE_NR#");
      vars::V_SET("mt_text", 16, "Text " + std::to_string(level));
      recfiles::BRAM_WRITE(data_files().dunning_texts, level);
      ASSERT_EQ(data_files().dunning_texts.error_code, 0);
    }
  }

  static std::string field(const std::string& nr, const std::string& name, int k = 1) {
    EXPECT_TRUE(find(nr)) << nr;
    return vars::V_GET(name, k);
  }

  // The letter of level 1 for item R0000001 as the rules of the letter give it, on the
  // plain driver: NL is CR LF, FF is form feed, every other control slot sends nothing.
  static std::string expected_letter() {
    const std::string nl = "\r\n";
    std::string l = blanks(7) + pad("Muster GmbH", 35) + nl;
    for (int k = 1; k <= 3; ++k) l += blanks(7) + blanks(70) + nl;
    // Form offset 0: the address window starts at once; the sender lines are blank.
    for (int a = 1; a <= 6; ++a)
      l += blanks(10) + pad("Adresse R0000001 " + std::to_string(a), 40) + blanks(4) +
           (a >= 2 ? blanks(40) : "") + nl;
    for (int i = 7; i <= 10; ++i) l += blanks(50) + blanks(40) + nl;
    l += nl + nl + nl + nl;
    l += blanks(50) + pad("Musterstadt, den ", 30) + "24.12.26" + nl + nl + nl;
    l += blanks(8) + pad("Mahnstufe 1", 40) + nl + nl + nl;
    l += blanks(8) + pad("Sehr geehrter Herr R0000001,", 40) + nl + nl;
    l += blanks(8) + pad("Rechnung R0000001 vom 01.12.26 ueber      119.00 DM.", 64) + nl;
    l += blanks(8) + pad("R0000001 und ##RE_NR#", 64) + nl;
    for (int k = 3; k <= 15; ++k) l += blanks(8) + blanks(64) + nl;
    l += blanks(8) + pad("Text 1", 64) + nl;
    return l + "\f";
  }
};

TEST_F(DunningRunTest, OffersTheDueItemsAndStampsThePrintedOne) {
  add({.nr = "R0000001", .betrag = "119"});                                          // level 0, no date
  add({.nr = "R0000002", .betrag = "20", .stat = "1", .dat = {"01.12.26", "24.12.26"}});  // due today
  add({.nr = "R0000003", .betrag = "30", .stat = "2", .dat = {"01.12.26", "10.12.26", "25.12.26"}});
  add({.nr = "R0000004", .betrag = "40", .stat = "4", .dat = {"1", "2", "3", "01.01.26"}});
  // R0000001: print, next date; R0000002: no; the closing box.
  type({"j", "07.01.27", testing::kEnter, "n", testing::kEnter});
  dunning_run();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::vector<std::string> questions = screens_with("Soll die ");
  ASSERT_EQ(questions.size(), 2u) << "two items offered";
  EXPECT_THAT(questions[0], HasSubstr("Rechnung R0000001 vom 01.12.26"));
  EXPECT_THAT(questions[0], HasSubstr("Soll die Mahnstufe 1"));
  EXPECT_THAT(questions[1], HasSubstr("Rechnung R0000002"));
  EXPECT_THAT(questions[1], HasSubstr("Soll die Mahnstufe 2")) << "the text of the next level";
  EXPECT_FALSE(screens_with("Bitte Datum f\x81r die n\x84" "chste").empty());
  EXPECT_THAT(screens().back(), HasSubstr("Es sind keine weiteren"));

  EXPECT_EQ(field("R0000001", "ma_stat"), "1");
  EXPECT_EQ(field("R0000001", "ma_dat", 1), "24.12.26");
  EXPECT_EQ(field("R0000001", "ma_dat", 2), "07.01.27");
  EXPECT_EQ(field("R0000002", "ma_stat"), "1");
  EXPECT_EQ(field("R0000002", "ma_dat", 2), "24.12.26");
  EXPECT_EQ(app::testing::file_bytes("MAHN.TXT"), expected_letter());
}

TEST_F(DunningRunTest, TheLetterSwitchesToTenCpiAndPrintsTheTitleWide) {
  job_to_file(7, "MAHN.TXT");
  print::state().channels[10].driver = "EPSONLQ";
  add({.nr = "R0000001", .betrag = "119", .stat = "3", .dat = {"", "", "", "24.12.26"}});
  type({"j", testing::kEnter});
  dunning_run();
  const std::string nl = "\r\n", cpi10 = "\x1bP\x12", wide_on = "\x1bW\x01";
  const std::string wide_off("\x1bW\0", 3);
  std::string tail = nl + nl + nl + nl + blanks(50) + pad("Musterstadt, den ", 30) + "24.12.26" + nl +
                     nl + nl + cpi10 + blanks(8) + wide_on + pad("Mahnstufe 4", 40) + wide_off +
                     nl + nl + nl + blanks(8) + pad("Sehr geehrter Herr R0000001,", 40) + nl + nl;
  tail += blanks(8) + pad("Rechnung R0000001 vom 01.12.26 ueber      119.00 DM.", 64) + nl;
  tail += blanks(8) + pad("R0000001 und ##RE_NR#", 64) + nl;
  for (int k = 3; k <= 15; ++k) tail += blanks(8) + blanks(64) + nl;
  tail += blanks(8) + pad("Text 4", 64) + nl + "\f";
  const std::string bytes = app::testing::file_bytes("MAHN.TXT");
  EXPECT_TRUE(bytes.starts_with(cpi10 + blanks(7) + wide_on)) << "the letterhead first";
  EXPECT_TRUE(bytes.ends_with(tail)) << bytes;
}

TEST_F(DunningRunTest, TheLastLevelAsksNoDateAndIsNeverDueAgain) {
  add({.nr = "R0000001", .betrag = "119", .stat = "3", .dat = {"01.11.26", "15.11.26", "01.12.26", "24.12.26"}});
  type({"J", testing::kEnter});
  dunning_run();
  ASSERT_EQ(screens().size(), 2u) << "the question and the closing box, no date mask";
  EXPECT_THAT(screens()[0], HasSubstr("Soll die Mahnstufe 4"));
  EXPECT_THAT(app::testing::file_bytes("MAHN.TXT"), HasSubstr("Text 4"));
  EXPECT_EQ(field("R0000001", "ma_stat"), "4");
  EXPECT_EQ(field("R0000001", "ma_dat", 4), "24.12.26");
  EXPECT_EQ(field("R0000001", "ma_dat", 3), "01.12.26");

  type({testing::kEnter});
  dunning_run();
  ASSERT_EQ(screens().size(), 3u) << "nothing offered the next time";
  EXPECT_THAT(screens()[2], HasSubstr("Es sind keine weiteren"));
}

TEST_F(DunningRunTest, NoForEveryItemChangesNothing) {
  add({.nr = "R0000001", .betrag = "119"});
  add({.nr = "R0000002", .betrag = "20", .stat = "1", .dat = {"01.12.26", "01.12.26"}});
  const std::string before = app::testing::file_bytes("2_MAHN.DAT");
  type({"n", "N", testing::kEnter});
  dunning_run();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("Posten zur Mahnung f\x84llig."));
  EXPECT_EQ(app::testing::file_bytes("2_MAHN.DAT"), before);
  EXPECT_EQ(app::testing::file_bytes("MAHN.TXT"), "");
}

TEST_F(DunningRunTest, EscEndsTheRunWithoutTheClosingBox) {
  add({.nr = "R0000001", .betrag = "119"});
  add({.nr = "R0000002", .betrag = "20"});
  type({"j", testing::kEsc});  // ESC in the date mask
  dunning_run();
  EXPECT_EQ(screens().size(), 2u);
  EXPECT_EQ(field("R0000001", "ma_stat"), " ");
  type({testing::kEsc});  // ESC at the question
  dunning_run();
  EXPECT_EQ(screens().size(), 3u);
}

TEST_F(DunningRunTest, APrintErrorLeavesTheItemAsItWas) {
  // The printer refuses every byte after the first hundred.
  auto port = std::make_shared<print::TestPortLog>();
  port->fail_at = 100;
  port->failures = 1 << 20;
  print::state().port_factory = print::test_port_factory(port);
  add({.nr = "R0000001", .betrag = "119"});
  add({.nr = "R0000002", .betrag = "20"});
  const std::string before = app::testing::file_bytes("2_MAHN.DAT");
  // Print with a next date; abort at the printer error; the error box ends the run.
  type({"j", "07.01.27", testing::kEnter, "a", testing::kEnter});
  dunning_run();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("fehlerhaft gedruckt."));
  EXPECT_EQ(app::testing::file_bytes("2_MAHN.DAT"), before);
  EXPECT_EQ(field("R0000001", "ma_stat"), " ");
  EXPECT_EQ(field("R0000001", "ma_dat", 2), blanks(8));
}

TEST_F(DunningRunTest, AnEmptyFileOrAJobThatDoesNotOpenEndsBeforeAnyQuestion) {
  type({testing::kEnter});  // the file's report
  dunning_run();
  ASSERT_EQ(screens().size(), 1u);
  EXPECT_EQ(app::testing::file_bytes("MAHN.TXT"), "");

  add({.nr = "R0000001", .betrag = "119"});
  job_to_file(7, "missing/MAHN.TXT");
  type({testing::kEnter});  // the channel's error box
  dunning_run();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_EQ(screens().size(), 2u);
  EXPECT_TRUE(screens_with("Soll die").empty());
  EXPECT_EQ(field("R0000001", "ma_stat"), " ");
}

TEST_F(DunningRunTest, TextEditorWritesTheLevelBackAlsoAfterEsc) {
  // Level 2: type a title over the stored one and leave with ESC; then back.
  type({"2", "Neu", testing::kEsc, "0"});
  dunning_texts_editor();
  EXPECT_THAT(screens()[1], HasSubstr("Mahntexte erfassen Mahnstufe 2"));
  vars::V_CLEAR("mt_titel");
  recfiles::BRAM_READ(data_files().dunning_texts, 2);
  EXPECT_THAT(vars::V_GET("mt_titel", 1), HasSubstr("Neu"));
  recfiles::BRAM_READ(data_files().dunning_texts, 1);
  EXPECT_EQ(vars::V_GET("mt_titel", 1), pad("Mahnstufe 1", 40));
}

TEST_F(DunningRunTest, TextEditorReportsAReadErrorAndEditsNothing) {
  recfiles::BRAM_CLOSE(data_files().dunning_texts);
  type({"3", testing::kEnter, "0"});  // level 3; the report; back
  dunning_texts_editor();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(screens_with("Mahntexte erfassen Mahnstufe").empty());
  ASSERT_EQ(screens().size(), 3u) << "the menu, the report, the menu";
  EXPECT_THAT(screens()[1], HasSubstr("Datei 2_MTEX.DAT"));
}

}  // namespace
}  // namespace app::openitems
