// A business day through the real program, as a user meets it: VAT rates, two customers
// and three articles, goods received, a net invoice with a line discount, an invoice
// discount and a part payment printed as "Rechnung" and booked, the invoice archived, a
// credit note for part of it, the journal printed, the dunning letter, the payment. After
// each step the test checks what the user would check: the printed document byte for byte,
// the stock, the journal, the turnover, the open item, the letter, and at the end that every
// record file is closed with "J" and opens again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout = std::chrono::seconds(30);
const std::string kNl = "\r\n";
const std::string kClear = key::ctrl('y');
const std::string kTab(key::kTab);

using test_text::blanks;
using test_text::pad;
using test_text::right;
// An amount as the documents print it: 11 characters, then "DM".
std::string dm(const std::string& amount) { return right(amount, 11) + "DM"; }

class KorvalisBusinessDayTest : public KorvalisTest {
 protected:
  ::testing::AssertionResult at(std::string_view text, std::string_view keys) {
    auto shown = term().wait_for_text(text);
    if (shown) term().type(keys);
    return shown;
  }
  void esc() {
    term().type(key::kEsc);
    term().pump(Duration(60));
  }
  // Without seller data a box after the last booking step says that no e-invoice was
  // written: a key goes on to the print menu.
  ::testing::AssertionResult past_einvoice_box() {
    auto shown = term().wait_until(
        [&] { return term().contains("<3> Druck als Rechnung") || term().contains("E-Rechnung:"); },
        "the print menu");
    if (shown && term().contains("E-Rechnung:")) {
      term().type(" ");
      return term().wait_for_text("<3> Druck als Rechnung");
    }
    return shown;
  }
  ::testing::AssertionResult main_menu() { return wait_for_main_menu(term()); }
  // The bytes a print job left in LISTE.TXT once its last byte (a form feed) is there; the
  // file goes, so that the next job's bytes stand alone.
  std::string printed() {
    const auto done = [&] { return dir().exists("LISTE.TXT") && dir().read_file("LISTE.TXT").ends_with("\f"); };
    EXPECT_TRUE(term().wait_until(done, "a printed document"));
    const std::string bytes = dir().exists("LISTE.TXT") ? dir().read_file("LISTE.TXT") : "";
    std::filesystem::remove(dir().path() / "LISTE.TXT");
    return bytes;
  }
  const ScratchDir& dir() { return term().dir(); }
  // A file of the data directory; empty when there is none.
  std::string file_text(const std::string& name) { return dir().exists(name) ? dir().read_file(name) : ""; }

  // The letterhead of fresh master data (form offset 5, no name, head or sender lines; the
  // ASCII driver sends nothing for pitch and width) with the address window.
  static std::string letterhead(const std::vector<std::string>& address) {
    std::string t = blanks(7) + blanks(35) + kNl;
    for (int k = 1; k <= 3; ++k) t += blanks(7) + blanks(70) + kNl;
    for (int i = 1; i <= 15; ++i) {
      if (i <= 5)
        t += blanks(54);
      else if (i <= 11)
        t += blanks(10) + pad(i - 5 <= static_cast<int>(address.size()) ? address[i - 6] : "", 40) + blanks(4);
      else
        t += blanks(50);
      if (i >= 2 && i <= 11) t += blanks(40);
      t += kNl;
    }
    return t;
  }
  static std::string rule() { return blanks(10) + std::string(83, '-') + kNl; }
  // The head of page 1 of a document numbered 1001 of today to Meier KG.
  static std::string document_head(const std::string& title) {
    std::string t = letterhead({"Meier KG", "Hauptstr. 1", "45127 Essen"});
    t += blanks(10) + pad(title + " NR. 1001    ", 45) + blanks(30) + today() + kNl;
    t += kNl + "          ArtNr.   Menge Einh              Text                   Ra    E-Preis St      Summe" + kNl;
    t += rule() + kNl;
    return t;
  }
  // A printed line (mode 1): number, quantity (as typed), unit, text, discount, price, VAT
  // key, sum.
  static std::string line(const std::string& nr, const std::string& qty, const std::string& unit,
                          const std::string& text, const std::string& discount, const std::string& price,
                          const std::string& key, const std::string& sum) {
    return blanks(10) + pad(nr, 6) + blanks(3) + pad(qty, 5) + " " + pad(unit, 4) + " " + pad(text, 35) +
           blanks(2) + right(discount, 2) + " " + right(price, 9) + " " + pad(key, 1) + " " + right(sum, 9) +
           (sum.empty() ? "" : "DM") + kNl;
  }
  // After the totals block: payment term 1 and closing text 1 of a new invoice (both empty
  // in fresh master data), no second closing text; then the form feed.
  static std::string closing() { return blanks(10) + blanks(55) + kNl + blanks(10) + blanks(55) + kNl + kNl + "\f"; }
  static std::string empty_lines(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += line("", "", "", "", "", "", "", "");
    return t;
  }
  static std::string journal_line(const std::string& marker, const std::string& document,
                                  const std::vector<std::string>& amounts) {
    std::string l = marker + "1001    " + today() + pad("Buchhaltung Meier", 40) + pad(document, 40);
    for (const std::string& a : amounts) l += right(a, 11);
    return l + kNl;
  }

  // ---- the steps, each from the main menu back to it ----

  void set_date_and_vat_rates() {
    ASSERT_TRUE(at("Programmwahl KORVALIS", "2"));
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "7"));
    ASSERT_TRUE(at("Datum einstellen:", kClear + today() + "\r"));
    // Full rate 19 %, reduced 7 %, export 0 %.
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "6"));
    ASSERT_TRUE(at("MwSt-S\xC3\xA4tze eingeben:", kClear + " 19 \r" + kClear + "  7 \r" + kClear + "  0 \r"));
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "0"));
    ASSERT_TRUE(main_menu());
  }

  void enter_customer(const std::string& term, const std::vector<std::string>& address, const std::string& buha,
                      const std::string& salutation) {
    ASSERT_TRUE(at("Programmwahl KORVALIS", "4"));
    ASSERT_TRUE(at("Kundenkartei KORVALIS:", "1"));
    std::string keys = term + "\r1\r";
    for (std::size_t k = 0; k < 6; ++k) keys += (k < address.size() ? address[k] : "") + "\r";
    keys += "\r\r" + salutation + "\r" + buha + "\r\r\r\r\r";
    ASSERT_TRUE(at("Kunden eingeben:", keys));
    ASSERT_TRUE(at("Kundenkartei KORVALIS:", ""));
    esc();
    ASSERT_TRUE(main_menu());
  }

  // Number, group, three text lines, unit, net and gross price; ESC stores it.
  void enter_article(const std::string& nr, const std::string& text, const std::string& unit,
                     const std::string& net) {
    ASSERT_TRUE(at("Programmwahl KORVALIS", "3"));
    ASSERT_TRUE(at("Artikelliste KORVALIS:", "1"));
    ASSERT_TRUE(at("Artikel eingeben:", nr + "\r\r" + text + "\r\r\r" + unit + "\r" + kClear + net + "\r"));
    esc();
    ASSERT_TRUE(term().wait_for_text("Artikelliste KORVALIS:"));
    esc();
    ASSERT_TRUE(main_menu());
  }
};

TEST_F(KorvalisBusinessDayTest, InvoiceCreditNoteJournalDunningAndPayment) {
  open();
  term().dir().write_file("VOXRAN.DRK", file_channels());
  term().dir().write_file("2_EREC.DAT", old_currency_seller_data());
  launch();
  ASSERT_TRUE(wait_for_main_menu(term(), kStartTimeout));

  set_date_and_vat_rates();
  enter_customer("MEIER", {"Meier KG", "Hauptstr. 1", "45127 Essen"}, "Buchhaltung Meier",
                 "Sehr geehrter Herr Meier,");
  enter_customer("SCHULZE", {"Schulze GmbH", "Ring 7", "10115 Berlin"}, "Buchhaltung Schulze",
                 "Sehr geehrte Frau Schulze,");
  enter_article("A1", "Schraube", "Stk", "10");
  enter_article("A2", "Mutter", "Stk", "2");
  enter_article("A3", "Handbuch", "Stk", "20");

  // 10 screws into stock.
  ASSERT_TRUE(at("Programmwahl KORVALIS", "3"));
  ASSERT_TRUE(at("Artikelliste KORVALIS:", "6"));
  ASSERT_TRUE(at("Zugang erfassen:", "A1\r"));
  ASSERT_TRUE(at("Datensatz ausw\xC3\xA4hlen", "\r"));
  ASSERT_TRUE(at("Warenzugang eingeben:", "10\r\r"));
  ASSERT_TRUE(at("Warenbewegung:", ""));
  ASSERT_TRUE(term().wait_for_text("Neuer Bestand     10.00 Stk"));
  term().type("j");
  ASSERT_TRUE(at("Artikelliste KORVALIS:", ""));
  esc();
  ASSERT_TRUE(main_menu());

  // The invoice: Meier as recipient, net, number 1001, 5 % discount, 50.00 paid in part.
  ASSERT_TRUE(at("Programmwahl KORVALIS", "1"));
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "1"));
  ASSERT_TRUE(at("Kunde suchen:", "MEIER\r"));
  ASSERT_TRUE(at("Datensatz ausw\xC3\xA4hlen", "\r"));
  ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Empf\xC3\xA4ngeradresse:"));
  EXPECT_TRUE(term().contains(">Meier KG "));
  esc();
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "2"));
  ASSERT_TRUE(at("Rechnungstyp festlegen:", "1"));
  ASSERT_TRUE(at("Rechnungskopf eingeben:", "\r\r\r\r" + kClear + "1001\r" + kClear + "5\r" + kClear + "50\r" +
                                               key::edit(key::Edit::kPageDown) + "\r"));
  ASSERT_TRUE(term().wait_for_text("Summe     :"));
  // 4 screws at 10.00 less 10 %, full rate; 2 handbooks at 20.00, reduced rate (key 1).
  for (const std::vector<std::string>& cells :
       {std::vector<std::string>{"A1", "4", "Stk", "Schraube", "", "10", "10"},
        std::vector<std::string>{"A3", "2", "Stk", "Handbuch", "1", "", "20"}}) {
    std::string keys;
    for (const std::string& c : cells) keys += c + kTab;
    term().type(keys);
  }
  ASSERT_TRUE(term().wait_until([&] { return term().text(20, 68, 11) == "      76.00"; }, "the sum 76.00"));
  esc();
  ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Hauptmenu:"));

  // Printed as "Rechnung" and booked in all three steps; the first dunning date is today.
  term().type("3");
  ASSERT_TRUE(at("<3> Druck als Rechnung", "3"));
  const std::string invoice = printed();
  ASSERT_TRUE(at("ausbuchen (Abgang) (J/N)?", "j"));
  ASSERT_TRUE(at("Rechnungsausgangsbuch", "j"));
  ASSERT_TRUE(at("Mahnwesen:", "j"));
  ASSERT_TRUE(at("Datum f\xC3\xBCr 1. Mahnung:", kClear + today() + "\r"));
  ASSERT_TRUE(past_einvoice_box());

  // Lines: 4 x 10.00 less 10 % = 36.00 at 19 %, 2 x 20.00 = 40.00 at 7 %. Totals: 76.00,
  // 5 % discount 1.80 + 2.00 = 3.80, VAT 19 % of 34.20 = 6.50 and 7 % of 38.00 = 2.66,
  // 76.00 - 3.80 + 6.50 + 2.66 = 81.36, less 50.00 paid leaves 31.36.
  const std::string totals =
      blanks(48) + "Zwischensumme ohne MwSt:        " + dm("76.00") + kNl +
      blanks(48) + "- Rabatt   5   %                " + dm("3.80") + kNl +
      blanks(48) + "+ 19 %MwSt aus DM " + right("34.20", 11) + "   " + dm("6.50") + kNl +
      blanks(48) + "+  7 %MwSt aus DM " + right("38.00", 11) + " 1 " + dm("2.66") + kNl +
      blanks(48) + std::string(45, '-') + kNl +
      blanks(68) + "Endbetrag:  " + dm("81.36") + kNl +
      blanks(57) + "./. Abschlagszahlung:  " + dm("50.00") + kNl +
      blanks(67) + " Zu Zahlen:  " + dm("31.36") + kNl +
      blanks(81) + "============" + kNl;
  const std::string expected_invoice =
      document_head("RECHNUNG") + line("A1", "4", "Stk", "Schraube", "10", "10.00", "", "36.00") +
      line("A3", "2", "Stk", "Handbuch", "", "20.00", "1", "40.00") + empty_lines(18) + rule() + totals + closing();
  EXPECT_EQ(invoice, expected_invoice);
  EXPECT_EQ(file_text("WG_RJ.DAT"),
            journal_line("~R", "RECHNUNG 1001", {"81.36", "34.20", "38.00", "0.00", "6.50", "2.66", "0.00"}));

  // Saved in the archive.
  ASSERT_TRUE(at("<3> Druck als Rechnung", "0"));
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "5"));
  ASSERT_TRUE(at("Rechnungsablage:", "1"));
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  esc();
  ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Hauptmenu:"));

  // A credit note for one of the screws: no part payment, the handbooks' line deleted (F5).
  term().type("2");
  ASSERT_TRUE(at("Rechnungskopf eingeben:", "\r\r\r\r\r\r" + kClear + "\r" + key::edit(key::Edit::kPageDown) + "\r"));
  ASSERT_TRUE(term().wait_for_text("Summe     :"));
  term().type(kTab + kClear + "1" + kTab + key::cursor(key::Cursor::kDown) + key::function(5));
  ASSERT_TRUE(term().wait_until([&] { return term().text(20, 68, 11) == "       9.00"; }, "the sum 9.00"));
  esc();
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "3"));
  ASSERT_TRUE(at("<4> Druck als Gutschrift", "4"));
  const std::string credit_note = printed();
  // The credit note carries the invoice's number, which the journal holds: asked first.
  ASSERT_TRUE(at("Die Rechnung Nr 1001 ist schon gebucht.", "j"));
  ASSERT_TRUE(at("einbuchen (Zugang) (J/N)?", "j"));
  ASSERT_TRUE(at("Rechnungsausgangsbuch", "j"));
  ASSERT_TRUE(at("von Hand gel\xC3\xB6scht werden", " "));
  ASSERT_TRUE(past_einvoice_box());
  ASSERT_TRUE(at("<3> Druck als Rechnung", "0"));
  // 1 x 10.00 less 10 % = 9.00; 5 % discount 0.45; 19 % of 8.55 = 1.62; 10.17.
  EXPECT_EQ(credit_note,
            document_head("GUTSCHRIFT") + line("A1", "1", "Stk", "Schraube", "10", "10.00", "", "9.00") +
                empty_lines(19) + rule() + blanks(48) + "Zwischensumme ohne MwSt:        " + dm("9.00") + kNl +
                blanks(48) + "- Rabatt   5   %                " + dm("0.45") + kNl + blanks(48) +
                "+ 19 %MwSt aus DM " + right("8.55", 11) + "   " + dm("1.62") + kNl + blanks(48) +
                std::string(45, '-') + kNl + blanks(68) + "Endbetrag:  " + dm("10.17") + kNl + blanks(81) +
                "============" + kNl + closing());
  EXPECT_EQ(file_text("WG_RJ.DAT"),
            journal_line("~R", "RECHNUNG 1001", {"81.36", "34.20", "38.00", "0.00", "6.50", "2.66", "0.00"}) +
                journal_line("~G", "GUTSCHRIFT 1001", {"-10.17", "-8.55", "0.00", "0.00", "-1.62", "0.00", "0.00"}));
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", ""));
  esc();
  ASSERT_TRUE(main_menu());

  // The open item of the invoice: 81.36 less the 50.00 paid, due today.
  ASSERT_TRUE(at("Programmwahl KORVALIS", "5"));
  ASSERT_TRUE(at("OP-Verwaltung:", "1"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "1"));
  ASSERT_TRUE(term().wait_for_text("1001     " + today() + "       31.36"));
  ASSERT_TRUE(at("Bitte Taste dr\xC3\xBC" "cken f\xC3\xBCr Ende.", "\r"));
  ASSERT_TRUE(at("OP - Bildschirmlisten:", "0"));

  // The journal printed with its VAT detail, and kept.
  ASSERT_TRUE(at("OP-Verwaltung:", "2"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "2"));
  ASSERT_TRUE(at("Die Mehrwertsteuer gesondert", "j"));
  const std::string journal = printed();
  ASSERT_TRUE(at("nicht f\xC3\xBCr den Steuerberater", "\r"));
  ASSERT_TRUE(at("Die Daten jetzt", "n"));
  ASSERT_TRUE(at("OP - Druckerlisten:", "0"));
  for (const std::string& shown :
       {blanks(8) + today() + "  " + pad("RECHNUNG 1001", 40), blanks(8) + today() + "  " + pad("GUTSCHRIFT 1001", 40),
        "MwSt  19 % " + right("6.50", 11) + " aus DM" + right("34.20", 11),
        "MwSt   7 % " + right("2.66", 11) + " aus DM" + right("38.00", 11),
        "MwSt  19 % " + right("-1.62", 11) + " aus DM" + right("-8.55", 11)})
    EXPECT_NE(journal.find(shown), std::string::npos) << shown << "\n" << journal;

  // The dunning letter of the item due today, with a text of its own.
  ASSERT_TRUE(at("OP-Verwaltung:", "6"));
  ASSERT_TRUE(at("Mahntexte erfassen:", "1"));
  ASSERT_TRUE(term().wait_for_text("Mahntexte erfassen Mahnstufe 1"));
  term().type("Zahlungserinnerung\rRechnung ##RE_NR# vom #RE_DAT# ueber ##BETRAG### DM" +
              key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(at("Mahntexte erfassen:", "0"));
  ASSERT_TRUE(at("OP-Verwaltung:", "3"));
  ASSERT_TRUE(at("Soll die Zahlungserinnerung", "j"));
  ASSERT_TRUE(at("Bitte Datum f\xC3\xBCr die n\xC3\xA4" "chste", "31.12.26\r"));
  const std::string letter = printed();
  ASSERT_TRUE(at("Posten zur Mahnung f\xC3\xA4llig.", "\r"));
  std::string expected_letter = letterhead({"Meier KG", "Hauptstr. 1", "45127 Essen"});
  expected_letter += kNl + kNl + kNl + kNl + blanks(50) + blanks(30) + today() + kNl + kNl + kNl;
  expected_letter += blanks(8) + pad("Zahlungserinnerung", 40) + kNl + kNl + kNl;
  expected_letter += blanks(8) + pad("Sehr geehrter Herr Meier,", 40) + kNl + kNl;
  expected_letter += blanks(8) + pad("Rechnung 1001     vom " + today() + " ueber       31.36 DM", 64) + kNl;
  for (int k = 2; k <= 16; ++k) expected_letter += blanks(8) + blanks(64) + kNl;
  EXPECT_EQ(letter, expected_letter + "\f");

  // Paid: the item goes.
  ASSERT_TRUE(at("OP-Verwaltung:", "4"));
  ASSERT_TRUE(at("RechnungsNr:", "1001\r"));
  ASSERT_TRUE(at("Offener Posten:", "\r"));
  ASSERT_TRUE(at("Diesen Posten als Bezahlt ansehen (J/N)?", "j"));
  ASSERT_TRUE(at("OP-Verwaltung:", "0"));
  ASSERT_TRUE(main_menu());
  term().type("0");
  ASSERT_TRUE(wait_for_end_question(term()));
  term().type("j");
  ASSERT_TRUE(term().wait_for_exit());
  EXPECT_EQ(term().exit_status(), ExitStatus::exit_code(0));

  // Every record file closed with "J" and opening again; stock, turnover, no open item.
  std::set<std::string> checked;
  const std::vector<std::string> problems = data_file_problems(dir().path(), checked);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // A blank amount is zero; an empty text means no record.
  const auto number = [](const std::string& text) { return text.empty() ? -9999.0 : std::strtod(text.c_str(), nullptr); };
  EXPECT_DOUBLE_EQ(number(record_field(dir().path(), "2_ARTI.DAT", pad("A1", 6), "ar_bestand")), 7);
  EXPECT_DOUBLE_EQ(number(record_field(dir().path(), "2_ARTI.DAT", pad("A3", 6), "ar_bestand")), -2);
  EXPECT_DOUBLE_EQ(number(record_field(dir().path(), "2_ARTI.DAT", pad("A2", 6), "ar_bestand")), 0);
  EXPECT_DOUBLE_EQ(number(record_field(dir().path(), "2_KUND.DAT", pad("MEIER", 10), "ku_umsatz")), 71.19);
  EXPECT_DOUBLE_EQ(number(record_field(dir().path(), "2_KUND.DAT", pad("SCHULZE", 10), "ku_umsatz")), 0);
  EXPECT_EQ(record_field(dir().path(), "2_MAHN.DAT", pad("1001", 8), "ma_nr"), "");
  EXPECT_EQ(file_text("2_RENR.DAT"), "1001\r\n");
}

}  // namespace
}  // namespace e2e
