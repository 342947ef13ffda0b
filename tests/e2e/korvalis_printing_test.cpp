// Printing and booking in a real terminal: an invoice typed in through the invoice menu,
// printed on a file channel with the plain driver and booked; the duplicate toggle and ESC at
// the page prompt; the e-invoice written at booking and the seller-data mask.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Duration kStartTimeout{20000};

using test_text::blanks;
using test_text::pad;
using test_text::right;
std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const std::string kNl = "\r\n", kFf = "\f";

// ---- the data directory --------------------------------------------------------------------

const std::string kCompany = "Muster GmbH";
const std::array<std::string, 3> kHeadLines = {"Lindenweg 4 - 10115 Berlin", "Telefon 030 1234567", ""};
const std::array<std::string, 6> kSender = {"Muster GmbH", "Lindenweg 4", "10115 Berlin", "", "", ""};
const std::string kPlace = "Berlin, den ";
constexpr int kFormOffset = 2;

// The master data: letterhead, sender block, place, VAT rates 19, 7 and 0, form offset 2,
// texts and terms numbered to tell them apart.
std::string master_data() {
  std::vector<std::string> lines = {"KORV+ Stammdaten", kCompany};
  for (const std::string& h : kHeadLines) lines.push_back(h);
  for (int k = 1; k <= 10; ++k) lines.push_back("Text " + std::to_string(k));
  for (int k = 1; k <= 10; ++k) lines.push_back("Bedingung " + std::to_string(k));
  for (const std::string& a : kSender) lines.push_back(a);
  for (const char* l : {"*", "*", "*", "*", " 19 ", "  7 ", "  0 "}) lines.push_back(l);
  lines.push_back(kPlace);
  lines.push_back("");
  lines.push_back(std::to_string(kFormOffset));
  return crlf_lines(lines);
}

// A text field of the channel file: length byte, text, zeros to the field's width.
std::string pascal(const std::string& t, std::size_t max) {
  return std::string(1, static_cast<char>(t.size())) + t + std::string(max - t.size(), '\0');
}

// The channel file: header and 33 records of name (20), driver (25), device (25) and the
// four flags A, I, S, P. Channel 1, which every print job of a fresh data directory uses,
// writes BELEG.TXT with the plain driver; the others are empty.
std::string channel_file(const std::string& device = "BELEG.TXT", const std::string& driver = "ASCII") {
  std::string file("wuka VOXRAN Druckerdevices\x1a" "1.00");
  for (int c = 0; c < 33; ++c) {
    const bool beleg = c == 1;
    file += pascal(beleg ? "Beleg" : "", 20) + pascal(beleg ? driver : "", 25) +
            pascal(beleg ? device : "", 25) + std::string(4, '\0');
  }
  return file;
}

// The seller data, complete but for what `blank` names.
std::string seller_data(std::string_view blank = {}) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"name", "Muster GmbH"},       {"street", "Lindenweg 4"},   {"postcode", "10115"},
      {"city", "Berlin"},            {"country", "DE"},           {"vat id", "DE123456789"},
      {"tax number", ""},            {"contact", "Erika Muster"}, {"telephone", "030 1234567"},
      {"email", "rechnung@muster.de"}, {"iban", "DE89 3704 0044 0532 0130 00"},
      {"bic", "COBADEFFXXX"},        {"holder", "Muster GmbH"},   {"currency", "EUR"},
      {"category 2", "G"},           {"reason 2", "Steuerfreie Ausfuhrlieferung"},
      {"category 3", "E"},           {"reason 3", "Kleinunternehmer"},
      {"terms", "Zahlbar sofort"},   {"folder", "XRECHNG"},       {"write", "J"}};
  std::vector<std::string> lines = {"KORV+ E-Rechnung"};
  for (const auto& [name, value] : values) lines.push_back(name == blank ? "" : value);
  return crlf_lines(lines);
}

// ---- the documents as the rules print them -----------------------------------------------------

// The letterhead with the plain driver (the pitch and width slots send nothing): company
// name and head lines, then form offset + 10 lines with the address window after the offset
// and the sender block from the second line.
std::string letterhead(const std::array<std::string, 6>& address) {
  std::string t = blanks(7) + pad(kCompany, 35) + kNl;
  for (const std::string& k : kHeadLines) t += blanks(7) + pad(k, 70) + kNl;
  for (int i = 1; i <= kFormOffset + 10; ++i) {
    if (i <= kFormOffset)
      t += blanks(54);
    else if (i - kFormOffset <= 6)
      t += blanks(10) + pad(address[static_cast<std::size_t>(i - kFormOffset - 1)], 40) + blanks(4);
    else
      t += blanks(50);
    if (i >= 2 && i <= 11) t += pad(i - 1 <= 6 ? kSender[static_cast<std::size_t>(i - 2)] : "", 40);
    t += kNl;
  }
  return t;
}

// The head of page 1: letterhead, title line, the texts above the lines when there are any,
// column header and rule.
std::string first_page_head(const std::array<std::string, 6>& address, const std::string& title,
                            const std::string& number, const std::string& date,
                            const std::vector<std::string>& texts = {}) {
  std::string t = letterhead(address);
  t += blanks(10) + pad(title + " NR. " + pad(number, 8), 45) + pad(kPlace, 30) + date + kNl;
  if (!texts.empty()) {
    t += kNl;
    for (int k = 0; k < 5; ++k)
      t += blanks(10) + pad(k < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(k)] : "", 64) + kNl;
  }
  t += kNl;
  t += "          ArtNr.   Menge Einh              Text                   Ra    E-Preis St      Summe" + kNl;
  t += blanks(10) + std::string(83, '-') + kNl + kNl;
  return t;
}

// A printed line with prices: the fields at their columns as the line stores them.
struct Printed {
  std::string article, quantity, unit, text, discount, price, key, sum;
};
std::string printed(const Printed& p) {
  std::string t = blanks(10) + pad(p.article, 6) + blanks(3) + pad(p.quantity, 5) + " " +
                  pad(p.unit, 4) + " " + pad(p.text, 35) + blanks(2) + right(p.discount, 2) + " " +
                  right(p.price, 9) + " " + pad(p.key, 1) + " " + right(p.sum, 9);
  if (!p.sum.empty()) t += "DM";
  return t + kNl;
}
std::string empty_printed_line() { return printed({}); }
std::string rule() { return blanks(10) + std::string(83, '-') + kNl; }

// ---- driving the program ----------------------------------------------------------------------

// One line of the line editor as typed: the seven columns.
using Typed = std::array<std::string_view, 7>;

class KorvalisPrintingTest : public KorvalisTest {
 protected:
  // Without seller data of its own a test runs in the old currency, with the old documents;
  // an empty text starts without the seller file, as a new installation.
  PtyTerminal& start_program(const std::string& seller = old_currency_seller_data(),
                             const std::string& channels = channel_file()) {
    open();
    term().dir().write_file("2_STAM.DAT", master_data());
    term().dir().write_file("VOXRAN.DRK", channels);
    if (!seller.empty()) term().dir().write_file("2_EREC.DAT", seller);
    launch();
    EXPECT_TRUE(wait_for_main_menu(term(), kStartTimeout));
    return term();
  }

  ::testing::AssertionResult wait_for_invoice_menu() {
    return term().wait_for_text("Rechnungseingabe - Hauptmenu:");
  }
  ::testing::AssertionResult wait_for_print_menu() {
    return term().wait_for_text_at(4, 21, "<1> Druck als Angebot");
  }

  // From the main menu: the address typed by hand (ESC in the customer search), a net
  // invoice with number 4711 of 24.12.26, the header values given, and the lines; back in the
  // invoice menu.
  void enter_invoice(const std::vector<std::string>& address, std::string_view discount,
                     std::string_view part_payment, std::string_view text_above,
                     const std::vector<Typed>& lines) {
    term().type("1");
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("1");
    ASSERT_TRUE(term().wait_for_text("Kunde suchen:"));
    term().type(key::kEsc);
    ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Empfängeradresse:"));
    std::string keys;
    for (const std::string& l : address) keys += l + "\r";
    term().type(keys);
    term().pump(Duration(100));
    term().type(key::kEsc);
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("2");
    ASSERT_TRUE(term().wait_for_text("Rechnungstyp festlegen:"));
    term().type("1");
    ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
    const std::string clear = key::ctrl('y');
    // Date, time of supply and order number (blank), comment, number, discount, part payment, terms 1, closing text 1, closing text 2
    // none, the first text line above.
    term().type(clear + "24.12.26\r\r\r\r" + clear + "4711\r" + clear + std::string(discount) + "\r" + clear +
                std::string(part_payment) + "\r\r\r" + clear + "0\r" + std::string(text_above) + "\r");
    term().type(key::edit(key::Edit::kPageDown) + "\r");
    ASSERT_TRUE(term().wait_for_text("Summe     :"));
    for (const Typed& cells : lines) {
      std::string k;
      for (std::string_view c : cells) k += std::string(c) + std::string(key::kTab);
      term().type(k);
    }
    const std::string line_number = std::to_string(lines.size() % 20 + 1);
    ASSERT_TRUE(term().wait_until(
        [&] { return term().text(21, 0, 15) == " ZEILE     " + right(line_number, 3) + " "; },
        "the cursor below the last line"));
    term().type(key::kEsc);
    ASSERT_TRUE(wait_for_invoice_menu());
  }

  // Answers the question whose title is shown with the key.
  void answer(std::string_view title, std::string_view k) {
    ASSERT_TRUE(term().wait_for_text(title));
    term().type(k);
    term().pump(Duration(50));
  }

  // Back to the main menu from the print menu, then the end of the program; an invoice that
  // was not booked makes the end question say so.
  void leave_program(bool booked = true) {
    ASSERT_TRUE(wait_for_print_menu());
    term().type("0");
    ASSERT_TRUE(wait_for_invoice_menu());
    term().type("0");
    ASSERT_TRUE(wait_for_main_menu(term()));
    term().type("0");
    if (booked)
      ASSERT_TRUE(wait_for_end_question(term()));
    else
      ASSERT_TRUE(wait_for_unkept_invoice_question(term(), "4711"));
    term().type("j");
    ASSERT_TRUE(term().wait_for_exit(Duration(20000)));
  }
};

TEST_F(KorvalisPrintingTest, AnInvoicePrintedAndBookedInAllThreeSteps) {
  start_program();
  const std::array<std::string, 6> address = {"Meier KG", "Hauptstr. 1", "80331 Muenchen", "", "", ""};
  enter_invoice({address[0], address[1], address[2]}, "10", "20", "Ihr Auftrag vom 20.12.26",
                {{"", "2", "Std", "Beratung", "", "", "50"},
                 {"", "", "", "Porto", "1", "", "10"}});
  term().type("3");
  ASSERT_TRUE(wait_for_print_menu());
  term().type("3");
  answer("Lagerverwaltung:", "j");
  answer("Rechnungsausgangsbuch:", "j");
  answer("Die Rechnung ins Mahnwesen", "j");
  ASSERT_TRUE(term().wait_for_text("Datum für 1. Mahnung:"));
  term().type(key::ctrl('y') + "31.01.27\r");
  // The old currency writes no e-invoice, and the box after the last booking step says so.
  ASSERT_TRUE(term().wait_for_text("Keine E-Rechnung geschrieben,"));
  EXPECT_TRUE(term().contains("DEM"));
  term().type(" ");
  leave_program();

  // Page 1 is the last: the two lines and 18 empty ones, the rule, the net totals block and
  // the closing texts. Key blank: 100.00 less 10 % = 90.00, VAT 19 % = 17.10; key 1: 10.00
  // less 10 % = 9.00, VAT 7 % = 0.63. Endbetrag 110.00 - 11.00 + 17.10 + 0.63 = 116.73, less
  // the part payment of 20.00: 96.73 to pay.
  std::string expected = first_page_head(address, "RECHNUNG", "4711", "24.12.26", {"Ihr Auftrag vom 20.12.26"});
  expected += printed({"", "2", "Std", "Beratung", "", "50.00", "", "100.00"});
  expected += printed({"", "", "", "Porto", "", "10.00", "1", "10.00"});
  for (int i = 3; i <= 20; ++i) expected += empty_printed_line();
  expected += rule();
  expected += blanks(48) + "Zwischensumme ohne MwSt:        " + right("110.00", 11) + "DM" + kNl;
  expected += blanks(48) + "- Rabatt   10  %                " + right("11.00", 11) + "DM" + kNl;
  expected += blanks(48) + "+ 19 %MwSt aus DM " + right("90.00", 11) + "   " + right("17.10", 11) + "DM" + kNl;
  expected += blanks(48) + "+  7 %MwSt aus DM " + right("9.00", 11) + " 1 " + right("0.63", 11) + "DM" + kNl;
  expected += blanks(48) + std::string(45, '-') + kNl;
  expected += blanks(68) + "Endbetrag:  " + right("116.73", 11) + "DM" + kNl;
  expected += blanks(57) + "./. Abschlagszahlung:  " + right("20.00", 11) + "DM" + kNl;
  expected += blanks(67) + " Zu Zahlen:  " + right("96.73", 11) + "DM" + kNl;
  expected += blanks(81) + "============" + kNl;
  expected += blanks(10) + pad("Bedingung 1", 55) + kNl;
  expected += blanks(10) + pad("Text 1", 55) + kNl;
  expected += kNl + kFf;
  EXPECT_EQ(term().dir().read_file("BELEG.TXT"), expected);

  // The journal line of 175 characters: a typed address is "Direktfakturierung".
  std::string journal = "~R4711    24.12.26" + pad("Direktfakturierung", 40) + pad("RECHNUNG 4711", 40);
  for (const char* a : {"116.73", "90.00", "9.00", "0.00", "17.10", "0.63", "0.00"}) journal += right(a, 11);
  EXPECT_EQ(term().dir().read_file("WG_RJ.DAT"), journal + kNl);
  EXPECT_EQ(term().dir().read_file("2_RENR.DAT"), "4711" + kNl);

  const auto items = records(term().dir().path(), "2_MAHN.DAT",
                             {"ma_nr", "ma_kuid", "ma_adr", "ma_vom", "ma_betrag", "ma_anrede", "ma_dat"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], (std::vector<std::string>{"4711    ", "    ", pad("Meier KG", 40), "24.12.26",
                                                right("96.73", 11),
                                                pad("Sehr geehrte Damen und Herren,", 40),
                                                "31.01.27"}));
}

// "<5> Duplikat" changes its colours in place; a duplicate prints its title, books nothing,
// and the redrawn menu has the flag cleared.
TEST_F(KorvalisPrintingTest, TheDuplicateToggleAndADuplicateInvoice) {
  start_program();
  enter_invoice({"Meier KG"}, "", "", "", {{"", "", "", "Beratung", "", "", "100"}});
  term().type("3");
  ASSERT_TRUE(wait_for_print_menu());
  const std::string item = "<5> Duplikat               ";
  const auto shown_in = [&](const Colours& colours) {
    return term().wait_until(
        [&] {
          if (term().text(12, 21, static_cast<int>(item.size())) != item) return false;
          for (int c = 21; c < 21 + static_cast<int>(item.size()); ++c)
            if (!(colours_of(term().cell(12, c)) == colours)) return false;
          return true;
        },
        "the duplicate item in its colours");
  };
  const Colours plain = pc_colours(0, 7), set = pc_colours(7, 0);
  EXPECT_TRUE(shown_in(plain));
  term().type("5");
  EXPECT_TRUE(shown_in(set));
  term().type("5");
  EXPECT_TRUE(shown_in(plain));
  term().type("5");
  EXPECT_TRUE(shown_in(set));
  // The other items stay as drawn.
  EXPECT_EQ(colours_of(term().cell(10, 21)), plain);
  term().type("3");
  // The duplicate issues its e-invoice again (here the box that names what is missing), and
  // no booking question comes: back in the menu, the flag cleared.
  answer("Keine E-Rechnung geschrieben,", " ");
  ASSERT_TRUE(wait_for_print_menu());
  EXPECT_TRUE(shown_in(plain));
  EXPECT_FALSE(term().contains("Lagerverwaltung:"));
  leave_program(false);
  EXPECT_NE(term().dir().read_file("BELEG.TXT").find("RECHNUNGSDUPLIKAT NR. 4711"), std::string::npos);
  EXPECT_FALSE(term().dir().exists("WG_RJ.DAT"));
  EXPECT_FALSE(term().dir().exists("2_RENR.DAT"));
}

// ESC at the prompt before page 2 of a 21-line invoice: page 1 with its carry-over is all
// the file holds, and nothing is booked.
TEST_F(KorvalisPrintingTest, EscAtThePagePromptEndsTheRunAfterPageOne) {
  start_program();
  std::vector<Typed> lines(21, Typed{"", "", "", "Posten", "", "", "1"});
  enter_invoice({"Meier KG"}, "", "", "", lines);
  term().type("3");
  ASSERT_TRUE(wait_for_print_menu());
  term().type("3");
  ASSERT_TRUE(term().wait_for_text("für nächste Seite."));
  EXPECT_TRUE(term().contains("Druck RECHNUNG"));
  term().type(key::kEsc);
  // No booking question: a box says that nothing was booked.
  ASSERT_TRUE(term().wait_for_text("Es wurde nichts gebucht."));
  EXPECT_TRUE(term().contains("Der Beleg wurde nicht bis zum Ende"));
  term().type(" ");
  ASSERT_TRUE(wait_for_print_menu());
  EXPECT_FALSE(term().contains("Lagerverwaltung:"));
  leave_program(false);

  std::string expected = first_page_head({"Meier KG", "", "", "", "", ""}, "RECHNUNG", "4711", "24.12.26");
  for (int i = 1; i <= 20; ++i) expected += printed({"", "", "", "Posten", "", "1.00", "", "1.00"});
  expected += rule();
  expected += blanks(50) + "               \x9a" "bertrag:      " + right("20.00", 11) + "DM" + kFf;
  EXPECT_EQ(term().dir().read_file("BELEG.TXT"), expected);
  EXPECT_FALSE(term().dir().exists("WG_RJ.DAT"));
}

// ---- e-invoices ---------------------------------------------------------------------------------

struct EinvoiceCase {
  const char* name;
  const char* blank;     // the seller value left empty
  const char* box_text;  // what the box after the booking steps says
  bool written;
};

class EinvoiceBookingTest : public KorvalisPrintingTest,
                            public ::testing::WithParamInterface<EinvoiceCase> {};

TEST_P(EinvoiceBookingTest, TheBookingWritesTheFileOrNamesWhatIsMissing) {
  const EinvoiceCase& c = GetParam();
  start_program(seller_data(c.blank));
  enter_invoice({"Meier KG", "Hauptstr. 1", "80331 Muenchen"}, "", "", "",
                {{"", "2", "Std", "Beratung", "", "", "50"}});
  term().type("3");
  ASSERT_TRUE(wait_for_print_menu());
  term().type("3");
  answer("Lagerverwaltung:", "n");
  answer("Rechnungsausgangsbuch:", "j");
  answer("Die Rechnung ins Mahnwesen", "n");
  ASSERT_TRUE(term().wait_for_text("E-Rechnung:"));
  EXPECT_TRUE(term().wait_for_text(c.box_text)) << term().dump();
  term().type(" ");
  leave_program();
  EXPECT_EQ(term().dir().exists("XRECHNG/4711.XML"), c.written);
  if (!c.written) return;
  // The amount due is the printed Endbetrag: 100.00 + 19 % = 119.00.
  const std::string xml = term().dir().read_file("XRECHNG/4711.XML");
  EXPECT_NE(xml.find("<ram:DuePayableAmount>119.00</ram:DuePayableAmount>"), std::string::npos);
  const std::string command = std::string("'") + KORVALIS_EINVOICE_VALIDATE + "' '" +
                              (term().dir().path() / "XRECHNG" / "4711.XML").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Seller, EinvoiceBookingTest,
    ::testing::Values(EinvoiceCase{"Complete", "", "Datei XRECHNG/4711.XML", true},
                      EinvoiceCase{"WithoutIban", "iban", "IBAN", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The mask behind "<8> E-Rechnung": a wrong IBAN is named and edited again; leaving the mask
// writes the file.
TEST_F(KorvalisPrintingTest, TheSellerMaskChecksTheIbanAndWritesTheFile) {
  start_program("");
  term().type("2");
  ASSERT_TRUE(term().wait_for_text("<8> E-Rechnung"));
  term().type("8");
  ASSERT_TRUE(term().wait_for_text("E-Rechnung:"));
  ASSERT_TRUE(term().wait_for_text("Firma .......:"));
  // Name, street, postcode, city, country (DE), currency (EUR), VAT id, tax number (none),
  // contact, telephone, e-mail, then an IBAN with a wrong check.
  term().type("Muster GmbH\rLindenweg 4\r10115\rBerlin\r\r\rDE123456789\r\rErika Muster\r"
              "030 1234567\rrechnung@muster.de\rDE89 3704 0044 0532 0130 01\r");
  ASSERT_TRUE(term().wait_for_text("Die IBAN ist falsch:"));
  EXPECT_TRUE(term().contains("DE89 3704 0044 0532 0130 01"));
  term().type(" ");
  ASSERT_TRUE(term().wait_for_text("IBAN ........:"));
  term().pump(Duration(100));
  // Still the IBAN field: cleared and typed right, then BIC and holder; ESC leaves.
  term().type(key::ctrl('y') + "DE89 3704 0044 0532 0130 00\rCOBADEFFXXX\rMuster GmbH\r");
  term().pump(Duration(200));
  term().type(key::kEsc);
  ASSERT_TRUE(term().wait_for_text("KORVALIS Stammdaten:"));
  term().type("0");
  ASSERT_TRUE(wait_for_main_menu(term()));
  const std::string expected = crlf_lines(
      {"KORV+ E-Rechnung", "Muster GmbH", "Lindenweg 4", "10115", "Berlin", "DE", "DE123456789", "",
       "Erika Muster", "030 1234567", "rechnung@muster.de", "DE89 3704 0044 0532 0130 00",
       "COBADEFFXXX", "Muster GmbH", "EUR", "G", "Steuerfreie Ausfuhrlieferung", "E",
       "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gem\x84\xe1 \x15 19 UStG", "", "XRECHNG",
       "J"});
  EXPECT_EQ(term().dir().read_file("2_EREC.DAT"), expected);
}

// Typing as a terminal sends it (UTF-8): "§" goes into a standard text, a customer's
// address and an invoice line and is stored as 15h; "€" becomes "EUR"; the arrows "←" and
// "↓", the glyphs of ESC and Ctrl-Y, ring the bell and change nothing. The invoice printed
// into a PDF shows every "§".
TEST_F(KorvalisPrintingTest, TypedParagraphSignsAreStoredAndPrintedInThePdf) {
  start_program("", channel_file("RECH.PDF", "PS"));
  // Standard text 1, which the header proposes as the first closing text.
  term().type("2");
  answer("<5> Textbausteine", "5");
  answer("Stammdaten - Meldetexte eingeben:", key::ctrl('y') + "gemäß § 4 Nr. 1a UStG" + std::string(key::kEsc));
  answer("<5> Textbausteine", "0");
  ASSERT_TRUE(wait_for_main_menu(term()));
  EXPECT_NE(term().dir().read_file("2_STAM.DAT").find("gem\x84\xe1 \x15 4 Nr. 1a UStG"), std::string::npos);

  // A customer whose first address line holds "§": search term, type, six address lines,
  // two telephone lines, salutation, short name, the rest empty.
  term().type("4");
  answer("Kundenkartei KORVALIS:", "1");
  answer("Kunden eingeben:", "MEIER\r1\rMeier § Söhne\r\r\r\r\r\r\r\r\rMeier\r\r\r\r\r");
  answer("Kundenkartei KORVALIS:", std::string(key::kEsc));
  ASSERT_TRUE(wait_for_main_menu(term()));

  // The invoice to that customer; the line's text typed with "§", "€" and the two arrows.
  term().type("1");
  answer("Rechnungseingabe - Hauptmenu:", "1");
  answer("Kunde suchen:", "MEIER\r");
  answer("Datensatz ausw\xC3\xA4hlen", "\r");
  answer("Rechnungseingabe - Empfängeradresse:", std::string(key::kEsc));
  answer("Rechnungseingabe - Hauptmenu:", "2");
  answer("Rechnungstyp festlegen:", "1");
  // Date, time of supply, order number and comment as proposed, then the number.
  answer("Rechnungskopf eingeben:",
         "\r\r\r\r" + key::ctrl('y') + "4711\r" + key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term().wait_for_text("Summe     :"));
  const int bells_before = term().bells();
  term().type(std::string(key::kTab) + "1" + std::string(key::kTab) + "Std" + std::string(key::kTab) +
              "Beratung ←§ 4 €↓" + std::string(key::kTab) + std::string(key::kTab) +
              std::string(key::kTab) + "100" + std::string(key::kTab));
  ASSERT_TRUE(term().wait_for_bells(bells_before + 2));
  ASSERT_TRUE(term().wait_for_text("Beratung \xC2\xA7 4 EUR"));
  term().type(key::kEsc);
  ASSERT_TRUE(wait_for_invoice_menu());

  term().type("3");
  ASSERT_TRUE(wait_for_print_menu());
  term().type("3");
  answer("Lagerverwaltung:", "n");
  answer("Rechnungsausgangsbuch:", "n");
  answer("Die Rechnung ins Mahnwesen", "n");
  answer("Keine Datei geschrieben", " ");
  // Nothing booked: the end asks whether to quit all the same.
  ASSERT_TRUE(wait_for_print_menu());
  term().type("0");
  answer("Rechnungseingabe - Hauptmenu:", "0");
  ASSERT_TRUE(wait_for_main_menu(term()));
  term().type("0");
  answer("Trotzdem beenden (J/N)?", "j");
  ASSERT_TRUE(term().wait_for_exit(Duration(20000)));

  EXPECT_EQ(record_field(term().dir().path(), "2_KUND.DAT", "MEIER     ", "ku_adr"),
            pad("Meier \x15 S\x94hne", 40));
  ASSERT_TRUE(std::filesystem::exists(term().dir().path() / "RECH.PDF"));
  const std::filesystem::path text = term().dir().path() / "rech.txt";
  const std::string command = "pdftotext -enc UTF-8 '" + (term().dir().path() / "RECH.PDF").string() +
                              "' '" + text.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string pdf_text = read_bytes(text);
  for (const char* words : {"Meier § Söhne", "Beratung § 4 EUR", "gemäß § 4 Nr. 1a UStG"})
    EXPECT_NE(pdf_text.find(words), std::string::npos) << words << "\n" << pdf_text;
}

}  // namespace
}  // namespace e2e
