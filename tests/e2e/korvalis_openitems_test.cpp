// The open items in a real terminal: maintenance, payment, dunning with its letter on a
// file channel, and the journal lists.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/data_files.h"
#include "app/shell/shell.h"
#include "platform/headless_console.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "vars/vars.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout{20000};

using test_text::pad;
using test_text::blanks;

// A text field of the channel and job files: length byte, text, zeros to the maximum.
std::string text_field(const std::string& text, std::size_t max) {
  return static_cast<char>(text.size()) + text + std::string(max - text.size(), '\0');
}

// Channel 5 prints through the plain driver into LISTE.TXT; jobs 6 (lists) and 7 (dunning)
// use it. The files are written as the setup program writes them.
void print_to_file(const ScratchDir& dir) {
  std::string channels = std::string("wuka VOXRAN Druckerdevices\x1a") + "1.00";
  for (int c = 0; c < 33; ++c) {
    const bool file = c == 5;
    channels += text_field(file ? "Datei" : "", 20) + text_field(file ? "ASCII" : "", 25) +
                text_field(file ? "LISTE.TXT" : "", 25) + std::string(4, '\0');
  }
  dir.write_file("VOXRAN.DRK", channels);
  const std::string names[] = {"ARTIKELLISTEN", "KUNDENLISTEN", "KUNDENETIKETTEN",
                               "TEXTPROGRAMM BRIEFE", "OP-LISTEN", "MAHNUNGEN", "RECHNUNGSABLAGE",
                               "FAKTURABELEGE"};
  std::string jobs = std::string("wuka VOXRAN Druckerjobs\x1a") + "1.00";
  for (int j = 0; j < 100; ++j) {
    const bool used = j >= 2 && j <= 9;
    jobs += text_field(used ? pad(names[j - 2], 20) : "", 20) + text_field("Papier", 26) +
            std::string("\x50\0", 2) + static_cast<char>(j == 6 || j == 7 ? 5 : 1) +
            std::string(5, '\0');
  }
  dir.write_file("VOXRAN.DRJ", jobs);
  dir.write_file("2_EREC.DAT", old_currency_seller_data());
}

void add_customer(const std::string& such, const std::string& id, const std::string& buha) {
  recfiles::XSAM& file = app::xsam_file(app::kCustomerFile);
  file.CLEARVARS();
  vars::V_SET("ku_such", 1, such);
  vars::V_SET("ku_id", 1, id);
  vars::V_SET("ku_buha", 1, buha);
  vars::V_SET("ku_adr", 1, buha);
  file.ADDREC();
  EXPECT_EQ(file.error_code(), 0) << such;
}

void add_open_item(const std::string& nr, const std::string& amount, const std::string& kuid,
                   const std::string& level = "", const std::vector<std::string>& dates = {}) {
  recfiles::XSAM& file = app::xsam_file(app::kOpenItemFile);
  file.CLEARVARS();
  vars::V_SET("ma_nr", 1, nr);
  vars::V_SET("ma_betrag", 1, amount);
  vars::V_SET("ma_kuid", 1, kuid);
  vars::V_SET("ma_vom", 1, "01.12.26");
  vars::V_SET("ma_stat", 1, level);
  for (std::size_t k = 0; k < dates.size(); ++k)
    vars::V_SET("ma_dat", static_cast<int>(k + 1), dates[k]);
  file.ADDREC();
  EXPECT_EQ(file.error_code(), 0) << nr;
}

class KorvalisOpenItemsTest : public KorvalisTest {
 protected:
  void SetUp() override {
    PtyTerminal& t = open();
    print_to_file(t.dir());
  }
  void run() {
    launch();
    ASSERT_TRUE(wait_for_main_menu(term(), kStartTimeout));
    term().type("5");
    ASSERT_TRUE(term().wait_for_text("OP-Verwaltung:"));
  }
  // Types a key once the screen shows a text.
  ::testing::AssertionResult at(std::string_view text, std::string_view keys) {
    auto shown = term().wait_for_text(text);
    if (shown) term().type(keys);
    return shown;
  }
  // From the OP menu: adds an item by hand (ESC in the customer pick) and returns; a level
  // is typed into the field after the amount.
  void add_item(const std::string& nr, const std::string& amount, const std::string& level = "") {
    ASSERT_TRUE(at("OP-Verwaltung:", "5"));
    ASSERT_TRUE(at("OP - Datenpflege", "1"));
    ASSERT_TRUE(at("Kunde wählen:", key::kEsc));
    ASSERT_TRUE(term().wait_for_text("OP-Anfügen:"));
    term().type("Firma " + nr + "\r\r\r\r\r\rSehr geehrte Damen und Herren,\r\r" + nr +
                "\r01.12.26\r" + amount + (level.empty() ? "" : "\r" + level) +
                key::edit(key::Edit::kPageDown) + "\r");
    ASSERT_TRUE(at("OP - Datenpflege", "0"));
  }
  void end() {
    ASSERT_TRUE(at("OP-Verwaltung:", "0"));
    ASSERT_TRUE(wait_for_main_menu(term()));
    term().type("0");
    ASSERT_TRUE(wait_for_end_question(term()));
    term().type("j");
    ASSERT_TRUE(term().wait_for_exit());
    EXPECT_EQ(term().exit_status(), ExitStatus::exit_code(0));
  }
  const ScratchDir& dir() { return term().dir(); }
};

TEST_F(KorvalisOpenItemsTest, PaymentRemovesTheItemAndAnItemNeedsAnAmount) {
  run();
  add_item("00000041", "50");
  add_item("00000042", "119");
  // No amount: refused, and ESC abandons.
  ASSERT_TRUE(at("OP-Verwaltung:", "5"));
  ASSERT_TRUE(at("OP - Datenpflege", "1"));
  ASSERT_TRUE(at("Kunde wählen:", key::kEsc));
  ASSERT_TRUE(term().wait_for_text("OP-Anfügen:"));
  term().type("\r\r\r\r\r\r\r\r00000043" + key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(at("Der Posten muß einen Betrag", key::kEsc));
  ASSERT_TRUE(at("OP - Datenpflege", "0"));

  ASSERT_TRUE(at("OP-Verwaltung:", "4"));
  ASSERT_TRUE(at("RechnungsNr:", "00000041\r"));
  ASSERT_TRUE(at("Offener Posten:", "\r"));
  ASSERT_TRUE(at("Diesen Posten als Bezahlt ansehen (J/N)?", "j"));

  ASSERT_TRUE(at("OP-Verwaltung:", "1"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "1"));
  ASSERT_TRUE(term().wait_for_text("Summe: 119.00 DM in 1 Offenen Posten"));
  EXPECT_FALSE(term().contains("00000041"));
  EXPECT_FALSE(term().contains("00000043"));
  EXPECT_TRUE(term().contains("00000042 01.12.26      119.00"));
  ASSERT_TRUE(at("Bitte Taste drücken für Ende.", "\r"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "0"));
  end();
}

TEST_F(KorvalisOpenItemsTest, DunningPrintsTheLetterAndStampsTheItem) {
  run();
  ASSERT_TRUE(at("OP-Verwaltung:", "6"));
  ASSERT_TRUE(at("Mahntexte erfassen:", "1"));
  ASSERT_TRUE(term().wait_for_text("Mahntexte erfassen Mahnstufe 1"));
  term().type("Zahlungserinnerung\rRechnung ##RE_NR# vom #RE_DAT# ueber ##BETRAG### DM\r"
              "##RE_NR# und ##RE_NR#" + key::edit(key::Edit::kPageDown) + "Mit Gruss\r");
  ASSERT_TRUE(at("Mahntexte erfassen:", "0"));
  add_item("00000042", "119");

  ASSERT_TRUE(at("OP-Verwaltung:", "3"));
  ASSERT_TRUE(at("Soll die Zahlungserinnerung", "j"));
  ASSERT_TRUE(at("Bitte Datum für die nächste", "31.12.99\r"));
  ASSERT_TRUE(at("Posten zur Mahnung fällig.", "\r"));

  const std::string nl = "\r\n";
  std::string letter = blanks(7) + blanks(35) + nl;
  for (int k = 1; k <= 3; ++k) letter += blanks(7) + blanks(70) + nl;
  // The form offset 5 of fresh master data: the address window starts in line 6.
  letter += blanks(54) + nl;
  for (int i = 2; i <= 5; ++i) letter += blanks(54) + blanks(40) + nl;
  letter += blanks(10) + pad("Firma 00000042", 40) + blanks(4) + blanks(40) + nl;
  for (int i = 7; i <= 11; ++i) letter += blanks(10) + blanks(40) + blanks(4) + blanks(40) + nl;
  for (int i = 12; i <= 15; ++i) letter += blanks(50) + nl;
  letter += nl + nl + nl + nl + blanks(50) + blanks(30) + today() + nl + nl + nl;
  letter += blanks(8) + pad("Zahlungserinnerung", 40) + nl + nl + nl;
  letter += blanks(8) + pad("Sehr geehrte Damen und Herren,", 40) + nl + nl;
  letter += blanks(8) + pad("Rechnung 00000042 vom 01.12.26 ueber      119.00 DM", 64) + nl;
  letter += blanks(8) + pad("00000042 und ##RE_NR#", 64) + nl;
  for (int k = 3; k <= 15; ++k) letter += blanks(8) + blanks(64) + nl;
  letter += blanks(8) + pad("Mit Gruss", 64) + nl + "\f";
  EXPECT_EQ(dir().read_file("LISTE.TXT"), letter);

  // Level 1 with its print date; the next level falls due only on the date typed.
  ASSERT_TRUE(at("OP-Verwaltung:", "1"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "1"));
  ASSERT_TRUE(term().wait_for_text("00000042 01.12.26      119.00  1 " + today() + " 31.12.99"));
  ASSERT_TRUE(at("Bitte Taste drücken für Ende.", "\r"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "0"));
  ASSERT_TRUE(at("OP-Verwaltung:", "3"));
  ASSERT_TRUE(at("Posten zur Mahnung fällig.", "\r"));
  end();
}

TEST_F(KorvalisOpenItemsTest, PrintedListAndOverviewCountALevelAboveFourTheirOwnWay) {
  run();
  add_item("00000051", "100");
  add_item("00000052", "50", "7");
  ASSERT_TRUE(at("OP-Verwaltung:", "2"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "1"));
  ASSERT_TRUE(at("OP-Liste drucken ab:", "\r"));
  ASSERT_TRUE(at("Offener Posten:", "\r"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "0"));

  // The plain driver: NL is CR LF, FF a form feed, the pitch slots send nothing; headings up
  // to 68 characters print with a margin of 8.
  const std::string nl = "\r\n", m = blanks(8), no_date = blanks(8);
  const std::string heading = "BelegNr   vom            Betrag  Mahnstufe und Mahndaten           ";
  std::string rule = m;
  for (std::size_t i = 0; i < heading.size(); ++i) rule += '\xC4';
  rule += nl;
  std::string expected = rule + m + "KORVALIS Offene-Posten-Liste per " + today() + nl + rule + nl +
                         m + heading + nl + rule;
  for (const auto& [nr, amount, level] :
       {std::tuple<std::string, std::string, std::string>{"00000051", "     100.00", " "},
        {"00000052", "      50.00", "7"}}) {
    expected += m + nr + "  01.12.26  " + amount + "  " + level + "  ";
    for (int k = 1; k <= 4; ++k) expected += no_date + "  ";
    expected += nl + nl;
  }
  expected += m + " 1 Posten in Mahnstufe 0:      100.00" + nl;
  expected += m + " 1 Posten in Mahnstufe 4:       50.00" + nl;
  expected += nl + m + "2 Offene Posten, Gesamtsumme:      150.00" + nl + rule + "\f";
  EXPECT_EQ(dir().read_file("LISTE.TXT"), expected);

  // The overview counts the same item without a level.
  ASSERT_TRUE(at("OP-Verwaltung:", "1"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "3"));
  ASSERT_TRUE(term().wait_for_text("Summe:       2      150.00"));
  EXPECT_TRUE(term().contains(" ohne        2      150.00"));
  EXPECT_TRUE(term().contains(" 4           0        0.00"));
  term().type("\r");
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "0"));
  end();
}

TEST_F(KorvalisOpenItemsTest, StatementListsTheCustomersItemsAndLosesAPaidOne) {
  with_program_files(dir().path(), [] {
    add_customer("MEIER", "12", "Meier KG");
    add_customer("SCHULZ", "99", "Schulz OHG");
    add_open_item("00000061", "119", "12");
    add_open_item("00000062", "999", "7");
    add_open_item("00000063", "50", "12");
  });
  run();
  auto statement = [this](const std::string& such) {
    EXPECT_TRUE(at("OP-Verwaltung:", "1"));
    EXPECT_TRUE(at("OP - Bildschirmlisten:", "2"));
    EXPECT_TRUE(at("Suchbegriff:", such + "\r"));
    EXPECT_TRUE(at("Kunde:", "\r"));
  };
  auto back = [this] {
    EXPECT_TRUE(at("OP - Bildschirmlisten:", "0"));
  };
  const std::string no_dates = " " + blanks(8) + " " + blanks(8) + " " + blanks(8) + " " + blanks(8);

  statement("MEIER");
  ASSERT_TRUE(term().wait_for_text("Summe: 169.00"));
  EXPECT_TRUE(term().contains("Offene Posten Meier KG"));
  EXPECT_TRUE(term().contains("00000061  01.12.26       119.00   " + no_dates));
  EXPECT_TRUE(term().contains("00000063  01.12.26        50.00   " + no_dates));
  EXPECT_FALSE(term().contains("00000062")) << "another customer's item";
  ASSERT_TRUE(at("Bitte Taste drücken für Ende.", "\r"));
  back();

  statement("SCHULZ");
  ASSERT_TRUE(at("Es sind keine Posten", "\r"));
  back();

  ASSERT_TRUE(at("OP-Verwaltung:", "4"));
  ASSERT_TRUE(at("RechnungsNr:", "00000061\r"));
  ASSERT_TRUE(at("Offener Posten:", "\r"));
  ASSERT_TRUE(at("Diesen Posten als Bezahlt ansehen (J/N)?", "j"));
  statement("MEIER");
  ASSERT_TRUE(term().wait_for_text("Summe: 50.00"));
  EXPECT_FALSE(term().contains("00000061"));
  ASSERT_TRUE(at("Bitte Taste drücken für Ende.", "\r"));
  back();
  end();
}

TEST_F(KorvalisOpenItemsTest, DunningOffersOnlyTheDueItemsAndNoChangesNothing) {
  with_program_files(dir().path(), [] {
    for (int level = 1; level <= 4; ++level) {
      vars::V_SET("mt_titel", 1, "Mahntext " + std::to_string(level));
      recfiles::BRAM_WRITE(app::data_files().dunning_texts, level);
      EXPECT_EQ(app::data_files().dunning_texts.error_code, 0);
    }
    add_open_item("00000071", "10", "", "", {});                                // no date: due
    add_open_item("00000072", "20", "", "1", {"01.11.26", today()});             // due today
    add_open_item("00000073", "30", "", "2", {"01.11.26", "15.11.26", today(1)});  // tomorrow
    add_open_item("00000074", "40", "", "4", {"01.11.26", "15.11.26", "01.12.26", "10.12.26"});
  });
  const std::string before = dir().read_file("2_MAHN.DAT");
  run();
  ASSERT_TRUE(at("OP-Verwaltung:", "3"));
  ASSERT_TRUE(term().wait_for_text("Rechnung 00000071"));
  EXPECT_TRUE(term().contains("Soll die Mahntext 1"));
  term().type("n");
  ASSERT_TRUE(term().wait_for_text("Rechnung 00000072"));
  EXPECT_TRUE(term().contains("Soll die Mahntext 2")) << "the text of the next level";
  term().type("N");
  // Neither the item due tomorrow nor the one at the last level is offered.
  ASSERT_TRUE(at("Posten zur Mahnung fällig.", "\r"));
  end();
  EXPECT_EQ(dir().read_file("2_MAHN.DAT"), before);
  EXPECT_EQ(dir().read_file("LISTE.TXT"), "");
}

// A journal line written by hand: marker, number, date, name, document text, amounts.
std::string journal_line(const std::string& marker, const std::string& number,
                         const std::string& name, const std::string& document,
                         const std::string& amounts) {
  return marker + number + "20.12.26" + pad(name, 40) + pad(document, 40) + amounts + "\r\n";
}

TEST_F(KorvalisOpenItemsTest, JournalSumsToZeroAndIsDeletedAfterPrinting) {
  dir().write_file(
      "WG_RJ.DAT",
      journal_line("~R", "00000001", "Meier KG", "RECHNUNG 00000001",
                   "     119.00     100.00       0.00       0.00      19.00       0.00       0.00") +
          journal_line("~G", "00000002", "Direktfakturierung", "GUTSCHRIFT 00000002",
                       "    -119.00    -100.00       0.00       0.00     -19.00       0.00       0.00"));
  run();
  ASSERT_TRUE(at("OP-Verwaltung:", "1"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "4"));
  ASSERT_TRUE(term().wait_for_text("Summe: 0.00"));
  EXPECT_TRUE(term().contains("20.12.26  GUTSCHRIFT 00000002"));
  ASSERT_TRUE(at("Bitte Taste drücken für Ende.", "\r"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "0"));

  ASSERT_TRUE(at("OP-Verwaltung:", "2"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "2"));
  ASSERT_TRUE(at("Die Mehrwertsteuer gesondert", "j"));
  // The two entries never went to the tax advisor: a warning comes first.
  ASSERT_TRUE(at("2 Buchungen wurden noch", "\r"));
  ASSERT_TRUE(at("Die Daten jetzt", "j"));
  ASSERT_TRUE(term().wait_for_text("OP - Druckerlisten:"));
  EXPECT_FALSE(dir().exists("WG_RJ.DAT"));
  const std::string printed = dir().read_file("LISTE.TXT");
  const std::string m = blanks(8);
  // The old currency's default rates are 15, 7 and 0 %: the label of the first rate.
  EXPECT_NE(printed.find(m + "          MwSt  15 %       19.00 aus DM     100.00\r\n\r\n"),
            std::string::npos);
  // The sums of the rates come to 0: after the total nothing but the closing rule.
  EXPECT_NE(printed.find(m + "Summe: 0.00\r\n" + m + "\xC4\xC4\xC4"), std::string::npos) << printed;

  term().type("2");
  ASSERT_TRUE(at("Es sind keine Buchungen", "\r"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "0"));
  end();
}

}  // namespace
}  // namespace e2e
