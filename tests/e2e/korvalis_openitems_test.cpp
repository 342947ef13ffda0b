// The open items in a real terminal: maintenance, payment, dunning with its letter on a
// file channel, and the journal lists.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout{20000};

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}
std::string blanks(std::size_t n) { return std::string(n, ' '); }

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
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%y", std::localtime(&now));
  return text;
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
  // From the OP menu: adds an item by hand (ESC in the customer pick) and returns.
  void add_item(const std::string& nr, const std::string& amount) {
    ASSERT_TRUE(at("OP-Verwaltung:", "5"));
    ASSERT_TRUE(at("OP - Datenpflege", "1"));
    ASSERT_TRUE(at("Kunde wählen:", key::kEsc));
    ASSERT_TRUE(term().wait_for_text("OP-Anfügen:"));
    term().type("Firma " + nr + "\r\r\r\r\r\rSehr geehrte Damen und Herren,\r\r" + nr +
                "\r01.12.26\r" + amount + key::edit(key::Edit::kPageDown) + "\r");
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
  ASSERT_TRUE(at("Die Daten jetzt", "j"));
  ASSERT_TRUE(term().wait_for_text("OP - Druckerlisten:"));
  EXPECT_FALSE(dir().exists("WG_RJ.DAT"));
  const std::string printed = dir().read_file("LISTE.TXT");
  const std::string m = blanks(8);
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
