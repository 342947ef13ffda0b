// Invoice entry in a real terminal: the invoice menu, the type question, the header mask
// and the line editor with its sums, totals, row insertion and deletion and its screen.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout{20000};

// The master data with the VAT rates 19, 7 and 0 and payment terms and texts to tell
// apart; every other line empty.
std::string master_data() {
  std::vector<std::string> lines(41);
  lines[0] = "KORV+ Stammdaten";
  for (int k = 1; k <= 10; ++k) lines[static_cast<std::size_t>(4 + k)] = "Text " + std::to_string(k);
  for (int k = 1; k <= 10; ++k) lines[static_cast<std::size_t>(14 + k)] = "Bedingung " + std::to_string(k);
  for (int k = 0; k < 4; ++k) lines[static_cast<std::size_t>(31 + k)] = "*";
  lines[35] = " 19 ";
  lines[36] = "  7 ";
  lines[37] = "  0 ";
  lines[40] = "5";
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

const std::string kEmptyLine =
    "│      │     │    │                                   │ │  │         │         │";

// An invoice line on screen from its seven fields and its sum (each as wide as its field).
std::string screen_line(const std::array<std::string_view, 7>& f, std::string_view sum) {
  return "│" + std::string(f[0]) + "│" + std::string(f[1]) + "│" + std::string(f[2]) + "│" +
         std::string(f[3]) + "│" + std::string(f[4]) + "│" + std::string(f[5]) + "│" +
         std::string(f[6]) + "│" + std::string(sum) + "│";
}

using test_text::pad;

class KorvalisInvoicesTest : public KorvalisTest {
 protected:
  PtyTerminal& start_program(std::string_view number_file = {}) {
    open();
    term().dir().write_file("2_STAM.DAT", master_data());
    if (!number_file.empty()) term().dir().write_file("2_RENR.DAT", std::string(number_file));
    launch();
    EXPECT_TRUE(wait_for_main_menu(term(), kStartTimeout));
    return term();
  }

  ::testing::AssertionResult wait_for_invoice_menu() {
    return term().wait_for_text("Rechnungseingabe - Hauptmenu:");
  }
  void type_esc() {
    term().type(key::kEsc);
    term().pump(Duration(60));
  }

  // From the main menu into the line editor of a new invoice of the type given, with the
  // header fields typed first (each an edit of the field's whole text).
  void open_editor(char type, std::string_view discount = {}) {
    term().type("1");
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("2");
    ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
    term().type(std::string(1, type));
    ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
    if (!discount.empty()) term().type("\r\r\r\r\r" + key::ctrl('y') + std::string(discount));
    term().type(key::edit(key::Edit::kPageDown) + "\r");
    ASSERT_TRUE(term().wait_for_text("Summe     :"));
  }

  // Types the seven columns of the current line, each ended with Tab: the cursor is then
  // in column 1 of the next line.
  void type_line(const std::array<std::string_view, 7>& cells) {
    std::string keys;
    for (std::string_view c : cells) keys += std::string(c) + std::string(key::kTab);
    term().type(keys);
  }

  ::testing::AssertionResult wait_for_totals(std::string_view sum, std::string_view payable) {
    return term().wait_until(
        [&] { return term().text(20, 68, 11) == sum && term().text(22, 68, 11) == payable; },
        "the totals " + std::string(sum) + " and " + std::string(payable));
  }
  ::testing::AssertionResult wait_for_position(int page, int line) {
    const std::string p = " SEITE     " + pad("", 3 - std::to_string(page).size()) +
                          std::to_string(page) + " ";
    const std::string l = " ZEILE     " + pad("", 3 - std::to_string(line).size()) +
                          std::to_string(line) + " ";
    return term().wait_until(
        [&] { return term().text(20, 0, 15) == p && term().text(21, 0, 15) == l; },
        "page " + std::to_string(page) + " line " + std::to_string(line));
  }
  // Line n of the window (1..16) as the screen shows it.
  std::string window_line(int n) { return term().text(2 + n, 0, 80); }
};

TEST_F(KorvalisInvoicesTest, LineSumsAndTheNormalisedColumns) {
  start_program();
  open_editor('1');
  struct Typed {
    std::array<std::string_view, 7> cells;
    std::array<std::string_view, 7> stored;
    std::string_view sum;
  };
  const std::vector<Typed> lines = {
      // A price and no quantity counts as quantity 1.
      {{"", "", "", "Beratung", "", "", "100"},
       {"      ", "     ", "    ", "Beratung", " ", "  ", "   100.00"},
       "   100.00"},
      // A quantity without a price has no sum; the comma becomes a point.
      {{"", "2,5", "Std", "ohne Preis", "", "", ""},
       {"      ", "2.5  ", "Std ", "ohne Preis", " ", "  ", "         "},
       "         "},
      // VAT key 0 and discount 0 are blank.
      {{"", "1", "", "Schluessel 0", "0", "0", "10"},
       {"      ", "1    ", "    ", "Schluessel 0", " ", "  ", "    10.00"},
       "    10.00"},
      // VAT key 3 is blank; discount 1 stays: 10.00 - 1 % = 9.90.
      {{"", "1", "", "Schluessel 3", "3", "1", "10"},
       {"      ", "1    ", "    ", "Schluessel 3", " ", " 1", "    10.00"},
       "     9.90"},
      // Key 2 and discount 99 stay: 100.00 - 99 % = 1.00.
      {{"", "1", "", "Rabatt 99", "2", "99", "100"},
       {"      ", "1    ", "    ", "Rabatt 99", "2", "99", "   100.00"},
       "     1.00"},
      // A gross price on a net invoice at 19 %: 119 / 1.19.
      {{"", "", "", "Brutto 119", "", "", "#119"},
       {"      ", "     ", "    ", "Brutto 119", " ", "  ", "   100.00"},
       "   100.00"},
      // Too wide for the price column: 123456789.00.
      {{"", "", "", "zu breit", "", "", "123456789"},
       {"      ", "     ", "    ", "zu breit", " ", "  ", "         "},
       "         "},
      // A sum of 1,000,000.00 shows as 0.00 and adds nothing.
      {{"", "10000", "", "Million", "", "", "100"},
       {"      ", "10000", "    ", "Million", " ", "  ", "   100.00"},
       "     0.00"},
  };
  for (const Typed& t : lines) type_line(t.cells);
  ASSERT_TRUE(wait_for_position(1, 9));
  // Key blank: 100.00 + 10.00 + 9.90 + 100.00 = 219.90, VAT 19 % = 41.781 -> 41.78; key 2:
  // 1.00 at 0 %. Sum 220.90, payable 220.90 + 41.78 = 262.68.
  ASSERT_TRUE(wait_for_totals("     220.90", "     262.68"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& s = lines[i].stored;
    EXPECT_EQ(window_line(static_cast<int>(i) + 1),
              screen_line({s[0], s[1], s[2], pad(s[3], 35), s[4], s[5], s[6]}, lines[i].sum))
        << "line " << i + 1;
  }
  // "#100" on a gross invoice at 19 % is 119.00 (the type question comes after a new
  // invoice).
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
  term().type("j");
  ASSERT_TRUE(wait_for_invoice_menu());
  type_esc();
  ASSERT_TRUE(wait_for_main_menu(term()));
  open_editor('2');
  type_line({"", "", "", "Netto 100", "", "", "#100"});
  ASSERT_TRUE(wait_for_totals("     119.00", "     119.00"));
  EXPECT_EQ(window_line(1), screen_line({"      ", "     ", "    ", pad("Netto 100", 35), " ",
                                         "  ", "   119.00"},
                                        "   119.00"));
}

struct TotalsCase {
  const char* name;
  char type;
  const char* payable;
  friend void PrintTo(const TotalsCase& c, std::ostream* out) { *out << c.name; }
};

class RunningTotalsTest : public KorvalisInvoicesTest,
                          public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(RunningTotalsTest, TotalsByVatKeyWithTheInvoiceDiscount) {
  const TotalsCase& c = GetParam();
  start_program();
  open_editor(c.type, "10");
  ASSERT_TRUE(wait_for_totals("       0.00", "       0.00")) << "all lines empty";
  type_line({"", "", "", "Voll", "", "", "100"});
  type_line({"", "", "", "Halb", "1", "", "50"});
  type_line({"", "", "", "Export", "2", "", "30"});
  type_line({"", "", "", "Voll", "", "", "10,05"});
  // Sum 190.05 for every type. Net: VAT 110.05 x 19 % = 20.9095 -> 20.91, 50.00 x 7 % =
  // 3.50, 30.00 x 0 % = 0; 214.46 less 10 % (21.446 -> 21.45) = 193.01. Gross: 190.05 less
  // 10 % (19.005 -> 19.01) = 171.04.
  EXPECT_TRUE(wait_for_totals("     190.05", c.payable));
}

INSTANTIATE_TEST_SUITE_P(Types, RunningTotalsTest,
                         ::testing::Values(TotalsCase{"Net", '1', "     193.01"},
                                           TotalsCase{"Gross", '2', "     171.04"},
                                           TotalsCase{"GrossWithoutVat", '3', "     171.04"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(KorvalisInvoicesTest, InsertOnAFullTableDropsLine100AndDeleteMovesTheLinesUp) {
  start_program();
  open_editor('1');
  for (int k = 1; k <= 100; ++k) type_line({std::to_string(k), "", "", "", "", "", "1"});
  ASSERT_TRUE(wait_for_totals("     100.00", "     119.00"));
  const std::string page_up = key::edit(key::Edit::kPageUp), page_down = key::edit(key::Edit::kPageDown);
  const auto article_line = [](int k) {
    return screen_line({pad(std::to_string(k), 6), "     ", "    ", std::string(35, ' '), " ",
                        "  ", "     1.00"},
                       "     1.00");
  };
  // On line 1: F6 pushes line 100 out of the table.
  for (int i = 0; i < 7; ++i) term().type(page_up);
  ASSERT_TRUE(wait_for_position(1, 1));
  term().type(key::function(6));
  ASSERT_TRUE(wait_for_totals("      99.00", "     117.81"));
  EXPECT_EQ(window_line(1), kEmptyLine);
  EXPECT_EQ(window_line(2), article_line(1));
  for (int i = 0; i < 7; ++i) term().type(page_down);
  ASSERT_TRUE(wait_for_position(5, 20));
  EXPECT_EQ(window_line(16), article_line(99)) << "line 100";
  // F5 twice on line 1: the empty line goes, then article 1; the lines below move up and
  // line 100 is empty.
  for (int i = 0; i < 7; ++i) term().type(page_up);
  ASSERT_TRUE(wait_for_position(1, 1));
  term().type(key::function(5));
  ASSERT_TRUE(term().wait_until([&] { return window_line(1) == article_line(1); }, "article 1 on line 1"));
  term().type(key::function(5));
  ASSERT_TRUE(wait_for_totals("      98.00", "     116.62"));
  EXPECT_EQ(window_line(1), article_line(2));
  for (int i = 0; i < 7; ++i) term().type(page_down);
  ASSERT_TRUE(wait_for_position(5, 20));
  EXPECT_EQ(window_line(14), article_line(99)) << "line 98";
  EXPECT_EQ(window_line(15), kEmptyLine);
  EXPECT_EQ(window_line(16), kEmptyLine);
}

TEST_F(KorvalisInvoicesTest, TheEditorScreenCellByCellAndThePagesOfItsLines) {
  start_program("4710\r\n");  // the last booked number: 4711 is proposed
  open_editor('1');
  type_line({"A-1", "2", "Stk", "Schrauben", "1", "10", "12,5"});
  // 2 x 12.50 less 10 % = 22.50; VAT 7 % = 1.575 -> 1.58.
  ASSERT_TRUE(wait_for_totals("      22.50", "      24.08"));
  ASSERT_TRUE(wait_for_position(1, 2));
  std::vector<std::string> expected(25, std::string(80, ' '));
  const std::string title = "Rechnung Nr 4711            NETTORECHNUNG (zzgl. MwSt)";
  expected[0] = std::string(13, ' ') + title + std::string(13, ' ');
  expected[1] = "│ArtNr.│Menge│Einh│               Text             │MWST│Ra│E-Preis  │Summe    │";
  expected[2] = "├──────┼─────┼────┼────────────────────────────────┴──┬─┼──┼─────────┼─────────┤";
  expected[3] = "│A-1   │2    │Stk │Schrauben                          │1│10│    12.50│    22.50│";
  for (int r = 4; r <= 18; ++r) expected[static_cast<std::size_t>(r)] = kEmptyLine;
  expected[19] = "└──────┴─────┴────┴───────────────────────────────────┼─┴──┴─────────┴─────────┤";
  expected[20] = " SEITE       1 " + std::string(39, ' ') + "│ Summe     :       22.50│";
  expected[21] = " ZEILE       2 " + std::string(39, ' ') + "│" + std::string(24, ' ') + "│";
  expected[22] = std::string(54, ' ') + "│ Zahlbetrag:       24.08│";
  expected[23] = std::string(54, ' ') + "└────────────────────────┘";
  for (int r = 0; r < 25; ++r) EXPECT_EQ(term().text(r, 0, 80), expected[static_cast<std::size_t>(r)]) << "row " << r;

  // Lines 20 and 21 are the last of page 1 and the first of page 2; line 100 is line 20 of
  // page 5.
  const std::string down = key::cursor(key::Cursor::kDown);
  for (int i = 0; i < 18; ++i) term().type(down);
  ASSERT_TRUE(wait_for_position(1, 20));
  term().type(down);
  ASSERT_TRUE(wait_for_position(2, 1));
  for (int i = 0; i < 6; ++i) term().type(key::edit(key::Edit::kPageDown));
  ASSERT_TRUE(wait_for_position(5, 20));
  term().type(key::edit(key::Edit::kPageUp));
  ASSERT_TRUE(wait_for_position(5, 4)) << "line 84";
}

TEST_F(KorvalisInvoicesTest, F1FetchesTheArticleIntoTheLineAndTheTwoBelow) {
  start_program();
  // The article through the article menu: number, group, three text lines, unit, net and
  // gross price; ESC stores it.
  term().type("3");
  ASSERT_TRUE(term().wait_for_text("Artikelliste KORVALIS:"));
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Artikel eingeben:"));
  const std::string clear = key::ctrl('y');
  term().type("A1\r\rSchraube M4\rverzinkt\rPack zu 100\rPak\r" + clear + "10\r" + clear + "11,90\r");
  type_esc();
  ASSERT_TRUE(term().wait_for_text("Artikelliste KORVALIS:"));
  type_esc();
  ASSERT_TRUE(wait_for_main_menu(term()));

  open_editor('1');
  const auto line = [](std::string_view nr, std::string_view quantity, std::string_view unit,
                       std::string_view text, std::string_view vat, std::string_view price,
                       std::string_view sum) {
    return screen_line({pad(nr, 6), pad(quantity, 5), pad(unit, 4), pad(text, 35), vat,
                        "  ", pad(price, 9)},
                       pad(sum, 9));
  };
  // Line 1 gets VAT key 1 first: the lookup leaves it. F1 goes on to the quantity.
  const std::string back = std::string(key::kShiftTab);
  term().type("A1\t\t\t\t1\t" + back + back + back + back + back + key::function(1) + "3\t");
  // 3 x 10.00 at 7 %: 30.00 + 2.10.
  ASSERT_TRUE(wait_for_totals("      30.00", "      32.10"));
  EXPECT_EQ(window_line(1), line("A1", "3", "Pak", "Schraube M4", "1", "    10.00", "    30.00"));
  EXPECT_EQ(window_line(2), line("", "", "", "verzinkt", " ", "", ""));
  EXPECT_EQ(window_line(3), line("", "", "", "Pack zu 100", " ", "", ""));
  // An unknown number changes nothing, and the cursor still goes on to the quantity.
  const std::string down = key::cursor(key::Cursor::kDown);
  term().type(down + down + down);
  term().type(back + back + "ZZ" + key::function(1) + "7\t");
  ASSERT_TRUE(term().wait_until([&] { return window_line(4) == line("ZZ", "7", "", "", " ", "", ""); },
                                "line 4 with the unknown number"));
  ASSERT_TRUE(wait_for_totals("      30.00", "      32.10"));
  // On line 99 the second text line goes to line 100 and nothing further.
  for (int i = 0; i < 7; ++i) term().type(key::edit(key::Edit::kPageDown));
  ASSERT_TRUE(wait_for_position(5, 20));
  term().type(key::cursor(key::Cursor::kUp) + back + back + "A1" + key::function(1));
  ASSERT_TRUE(wait_for_totals("      40.00", "      44.00"));
  EXPECT_EQ(window_line(15), line("A1", "", "Pak", "Schraube M4", " ", "    10.00", "    10.00"));
  EXPECT_EQ(window_line(16), line("", "", "", "verzinkt", " ", "", ""));

  // A gross invoice takes the gross price.
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
  term().type("j");
  ASSERT_TRUE(wait_for_invoice_menu());
  type_esc();
  ASSERT_TRUE(wait_for_main_menu(term()));
  open_editor('2');
  term().type("A1" + key::function(1));
  ASSERT_TRUE(wait_for_totals("      11.90", "      11.90"));
  EXPECT_EQ(window_line(1), line("A1", "", "Pak", "Schraube M4", " ", "    11.90", "    11.90"));
}

TEST_F(KorvalisInvoicesTest, TypeAskedOnceAndNewInvoiceClearsAllButTermsAndTexts) {
  start_program("4710\r\n");  // the last booked number: 4711 is proposed
  // A typed address: ESC in the customer search.
  term().type("1");
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Kunde suchen:"));
  type_esc();
  ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Empfängeradresse:"));
  term().type("Firma Muster\r");
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // Header: number R-99, terms 3, texts 4 and 5; one line.
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  EXPECT_TRUE(term().contains("Rechnungsnummer .: >4711    <"));
  term().type("\r\r\r\r" + key::ctrl('y') + "R-99\r\r\r" + key::ctrl('y') + "3\r" + key::ctrl('y') +
              "4\r" + key::ctrl('y') + "5\r");
  ASSERT_TRUE(term().wait_for_text(":Text 5"));
  EXPECT_TRUE(term().contains(":Bedingung 3"));
  EXPECT_TRUE(term().contains(":Text 4"));
  term().type(key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term().wait_for_text("BRUTTORECHNUNG (incl. MwSt)"));
  type_line({"X1", "", "", "Teil", "", "", "5"});
  ASSERT_TRUE(wait_for_totals("       5.00", "       5.00"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // A second time the header mask comes at once, with what was typed.
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  EXPECT_FALSE(term().contains("Rechnungstyp festlegen:"));
  EXPECT_TRUE(term().contains("Rechnungsnummer .: >R-99    <"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // "n" keeps everything.
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
  term().type("n");
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // "j" clears lines, address, number and type; terms and texts stay.
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
  term().type("j");
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  EXPECT_TRUE(term().contains("Rechnungsnummer .: >4711    <"));
  EXPECT_TRUE(term().contains(":Bedingung 3"));
  EXPECT_TRUE(term().contains(":Text 4"));
  EXPECT_TRUE(term().contains(":Text 5"));
  term().type(key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term().wait_for_text("NETTORECHNUNG (zzgl. MwSt)"));
  ASSERT_TRUE(wait_for_totals("       0.00", "       0.00"));
  EXPECT_EQ(window_line(1), kEmptyLine);
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Kunde suchen:"));
  type_esc();
  ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Empfängeradresse:"));
  EXPECT_FALSE(term().contains("Firma Muster"));
}

TEST_F(KorvalisInvoicesTest, ArchiveSavesLoadsListsAndDeletesAnInvoice) {
  start_program();
  term().type("1");
  ASSERT_TRUE(wait_for_invoice_menu());
  // Without a number nothing is saved.
  term().type("5");
  ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Die Rechnung muß eine Nummer"));
  EXPECT_TRUE(term().contains("Nicht gespeichert."));
  term().type(" ");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // A gross invoice R-5 with a comment and one line.
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  term().type("\r\r\rTestkommentar\rR-5\r" + key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term().wait_for_text("Summe     :"));
  type_line({"", "2", "", "Teil", "1", "", "7"});
  ASSERT_TRUE(wait_for_totals("      14.00", "      14.00"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // Saved; a second save asks, and "n" keeps the first.
  term().type("5");
  ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("existiert schon."));
  EXPECT_TRUE(term().contains("Die Rechnung R-5"));
  term().type("n");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  // The directory lists it with its date and comment.
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Inhalt Rechnungsablage:"));
  const int listed = term().find_row("R-5     ");
  ASSERT_GE(listed, 0);
  EXPECT_NE(term().row_text(listed).find("  Testkommentar"), std::string::npos) << term().row_text(listed);
  term().type(" ");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // A new invoice, then the archived one loaded: type, number and line are back.
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
  term().type("j");
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("5");
  ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("RechnungsNr:"));
  term().type("\r");
  ASSERT_TRUE(term().wait_for_text("Rechnung Nr R-5"));
  term().type("\r");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
  EXPECT_FALSE(term().contains("Rechnungstyp festlegen:"));
  EXPECT_TRUE(term().contains("Rechnungsnummer .: >R-5     <"));
  term().type(key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term().wait_for_text("BRUTTORECHNUNG (incl. MwSt)"));
  ASSERT_TRUE(wait_for_totals("      14.00", "      14.00"));
  EXPECT_EQ(window_line(1), screen_line({"      ", "2    ", "    ", pad("Teil", 35), "1", "  ",
                                         "     7.00"},
                                        "    14.00"));
  type_esc();
  ASSERT_TRUE(wait_for_invoice_menu());
  // Delete: ESC in the dialog deletes nothing ("j" is no choice in the menu); chosen and "j"
  // deletes it.
  term().type("5");
  ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
  term().type("3");
  ASSERT_TRUE(term().wait_for_text("RechnungsNr:"));
  type_esc();
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  term().type("j");
  ASSERT_TRUE(term().wait_for_bells(1));
  term().type("3");
  ASSERT_TRUE(term().wait_for_text("RechnungsNr:"));
  term().type("\r");
  ASSERT_TRUE(term().wait_for_text("Rechnung Nr R-5"));
  term().type("\r");
  ASSERT_TRUE(term().wait_for_text("wirklich löschen (J/N)?"));
  EXPECT_TRUE(term().contains("Die Rechnung R-5"));
  term().type("j");
  ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
  term().type("4");
  ASSERT_TRUE(term().wait_for_text("Datei ist Leer!"));
}

// The channel file with channel 1 printing with the "ASCII" driver into LISTE.TXT; every
// other channel empty.
std::string channel_file() {
  const auto text = [](std::string_view t, std::size_t width) {
    std::string out(1, static_cast<char>(t.size()));
    out += t;
    out.resize(width + 1, '\0');
    return out;
  };
  std::string file = std::string("wuka VOXRAN Druckerdevices\x1a") + "1.00";
  for (int channel = 0; channel <= 32; ++channel) {
    if (channel == 1)
      file += text("Datei", 20) + text("ASCII", 25) + text("LISTE.TXT", 25) + std::string(4, '\0');
    else
      file += std::string(77, '\0');
  }
  return file;
}

TEST_F(KorvalisInvoicesTest, ArchiveDirectoryOnPaperByteForByte) {
  open();
  term().dir().write_file("VOXRAN.DRK", channel_file());
  term().dir().write_file("2_STAM.DAT", master_data());
  launch();
  ASSERT_TRUE(wait_for_main_menu(term(), kStartTimeout));
  // Today is 24.12.26 for the program.
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("KORVALIS Stammdaten:"));
  term().type("7");
  ASSERT_TRUE(term().wait_for_text("Datum einstellen:"));
  term().type(key::ctrl('y') + "24.12.26\r");
  ASSERT_TRUE(term().wait_for_text("KORVALIS Stammdaten:"));
  term().type("0");
  ASSERT_TRUE(wait_for_main_menu(term()));
  term().type("1");
  ASSERT_TRUE(wait_for_invoice_menu());
  // Two invoices, saved out of number order; a new invoice takes today's date.
  for (const auto& [number, comment] : {std::pair{"B-2", "zwei"}, std::pair{"A-1", "eins"}}) {
    term().type("4");
    ASSERT_TRUE(term().wait_for_text("Arbeitsspeicher wirklich"));
    term().type("j");
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("2");
    ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
    term().type("1");
    ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
    term().type("\r\r\r" + std::string(comment) + "\r" + std::string(number) + "\r");
    type_esc();
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("5");
    ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
    term().type("1");
    ASSERT_TRUE(term().wait_for_text("<5> Inhaltsverzeichnis Drucker"));
    type_esc();
    ASSERT_TRUE(wait_for_invoice_menu());
  }
  term().type("5");
  ASSERT_TRUE(term().wait_for_text("Rechnungsablage:"));
  term().type("5");
  const auto printed = [&] {
    return term().dir().exists("LISTE.TXT") && term().dir().read_file("LISTE.TXT").ends_with("\f");
  };
  ASSERT_TRUE(term().wait_until(printed, "the printed directory"));
  // A heading of 60 characters prints at 10 CPI with 8 blanks in front of every line; the
  // ASCII driver sends nothing for the pitch, CR LF for a line end, FF for the page end.
  const std::string margin(8, ' ');
  std::string rule = margin;
  for (int i = 0; i < 60; ++i) rule += "\xC4";
  rule += "\r\n";
  const std::string expected =
      rule + margin + "KORVALIS Inhalt Rechnungsablage per 24.12.26\r\n" + rule + "\r\n" + margin +
      "Rechnung  vom       Kommentar                               \r\n" + rule + margin +
      "A-1       24.12.26  " + pad("eins", 40) + "\r\n" + margin + "B-2       24.12.26  " +
      pad("zwei", 40) + "\r\n" + rule + "\f";
  EXPECT_EQ(term().dir().read_file("LISTE.TXT"), expected);
}

}  // namespace
}  // namespace e2e
