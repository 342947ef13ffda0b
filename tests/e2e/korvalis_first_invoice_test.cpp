// A first invoice on a new installation, typed as the README's steps say, and what a newcomer
// meets on the way: a printer that cannot be opened, a print channel changed in setup while
// korvalis runs, leaving the program with an invoice that was not booked, and the VAT rates
// a new installation starts with.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout = std::chrono::seconds(30);
const std::string kNl = "\r\n";
const std::string kEnter(key::kEnter);
const std::string kTab(key::kTab);
const std::string kClear = key::ctrl('y');

using test_text::blanks;
using test_text::pad;
using test_text::right;

// setup is built beside korvalis.
std::string setup_binary() { return (std::filesystem::path(kKorvalis).parent_path() / "setup").string(); }

class KorvalisFirstInvoiceTest : public KorvalisTest {
 protected:
  // Types the keys once the text is shown.
  static ::testing::AssertionResult at(PtyTerminal& t, std::string_view text, std::string_view keys) {
    auto shown = t.wait_for_text(text);
    if (shown) t.type(keys);
    return shown;
  }
  ::testing::AssertionResult at(std::string_view text, std::string_view keys) { return at(term(), text, keys); }
  // ESC alone: a byte that followed it at once would make it the start of a key sequence.
  static void esc(PtyTerminal& t) {
    t.type(key::kEsc);
    t.pump(Duration(60));
  }
  ::testing::AssertionResult shows(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts)
      if (!term().contains(t)) return ::testing::AssertionFailure() << "missing \"" << t << "\"\n" << term().dump();
    return ::testing::AssertionSuccess();
  }
  std::string file(const std::string& name) { return term().dir().exists(name) ? term().dir().read_file(name) : ""; }

  // Starts korvalis in the terminal opened before; no print scheduler is reachable, so the
  // printer port of a new installation cannot be opened.
  void start_korvalis() {
    term().start({kKorvalis, {}, {{"CUPS_SERVER", "/nonexistent/cups.sock"}}});
    ASSERT_TRUE(wait_for_main_menu(term(), kStartTimeout));
  }

  // Step 1: setup, started in the same directory, sends channel 1 into RECHNUNG.TXT.
  void channel_one_to_file() {
    PtyTerminal setup;
    setup.start({"/bin/sh", {"-c", "cd '" + term().dir().path().string() + "' && exec '" + setup_binary() + "'"}, {}});
    ASSERT_TRUE(at(setup, "wuka Installationsprogramm [2.20]:", "3"));
    ASSERT_TRUE(setup.wait_for_text("Druckerkanäle:"));
    EXPECT_TRUE(setup.contains("Gerätebezeichnung/Datei"));
    EXPECT_TRUE(setup.contains("Druckertreiber"));
    ASSERT_TRUE(setup.wait_for_text("│01│Standard LPT1       │lpt1"));
    setup.type(kEnter + kClear + "RECHNUNG.TXT" + kEnter + "ASCII" + kEnter);
    ASSERT_TRUE(setup.wait_for_text("│01│Standard LPT1       │RECHNUNG.TXT             │ASCII"));
    esc(setup);
    ASSERT_TRUE(at(setup, "wuka Installationsprogramm [2.20]:", "0"));
    ASSERT_TRUE(setup.wait_for_exit());
    EXPECT_EQ(setup.exit_status(), ExitStatus::exit_code(0));
  }

  // Step 3: the letterhead, a look at the VAT rates, the master data saved.
  void master_data() {
    ASSERT_TRUE(at("Programmwahl KORVALIS [2.00]:", "2"));
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "1"));
    ASSERT_TRUE(at("Briefkopf oben:", "Muster GmbH" + kEnter + "Hauptstr. 1, 10115 Berlin" + kEnter + kEnter + kEnter));
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "6"));
    ASSERT_TRUE(term().wait_for_text("Stammdaten - MwSt-Sätze eingeben:"));
    EXPECT_TRUE(shows({"Voller Steuersatz (Default) ...: > 19 %<", "Halber Steuersatz (1) .........: >  7 %<",
                       "Export            (2) .........: >  0 %<"}));
    esc(term());
    ASSERT_TRUE(at("KORVALIS Stammdaten:", "0"));
    ASSERT_TRUE(wait_for_main_menu(term()));
  }

  // Step 4.
  void customer() {
    ASSERT_TRUE(at("Programmwahl KORVALIS [2.00]:", "4"));
    ASSERT_TRUE(at("Kundenkartei KORVALIS:", "1"));
    ASSERT_TRUE(term().wait_for_text("Kunden eingeben:"));
    EXPECT_TRUE(shows({"Suchbegriff", "Kundentyp", "Adresse", "Telefon", "FAX/BTX", "Anrede", "Kurzname", "Umsatz",
                       "Bemerkungen"}));
    term().type("MEIER" + kEnter + "1" + kEnter + "Meier KG" + kEnter + "Hauptstr. 5" + kEnter + "80331 München" +
                kEnter + kEnter + kEnter + kEnter + kEnter + kEnter + "Sehr geehrte Damen und Herren," + kEnter +
                "Meier" + kEnter + kEnter + kEnter + kEnter + kEnter);
    ASSERT_TRUE(at("Kundenkartei KORVALIS:", "0"));
    ASSERT_TRUE(wait_for_main_menu(term()));
  }

  // Steps 5 and 6: the customer as recipient, a net invoice numbered 1 with one line of
  // 2 x 50.00 and a blank VAT key.
  void invoice() {
    ASSERT_TRUE(at("Programmwahl KORVALIS [2.00]:", "1"));
    ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "1"));
    ASSERT_TRUE(at("Kunde suchen:", "MEIER" + kEnter));
    ASSERT_TRUE(term().wait_for_text("Datensatz auswählen"));
    ASSERT_TRUE(at("Kunde:", kEnter));
    ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Empfängeradresse:"));
    EXPECT_TRUE(shows({">Meier KG ", ">Hauptstr. 5 ", ">80331 München "}));
    esc(term());
    ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "2"));
    ASSERT_TRUE(at("Rechnungstyp festlegen:", "1"));
    ASSERT_TRUE(term().wait_for_text("Rechnungskopf eingeben:"));
    EXPECT_TRUE(shows({"Datum ...........: >" + today() + "<", "Kommentarzeile", "Rechnungsnummer"}));
    // Date, time of supply, order number, comment, then the invoice number.
    term().type(kEnter + kEnter + kEnter + kEnter + "1" + key::edit(key::Edit::kPageDown) + kEnter);
    ASSERT_TRUE(term().wait_for_text("Rechnung Nr 1"));
    EXPECT_TRUE(shows({"NETTORECHNUNG (zzgl. MwSt)", "ArtNr.", "Menge", "Einh", "Text", "MWST", "Ra", "E-Preis"}));
    term().type(kTab + "2" + kTab + "Std" + kTab + "Beratung" + kTab + kTab + kTab + "50" + kTab);
    ASSERT_TRUE(term().wait_until(
        [&] { return term().text(20, 56, 23) == "Summe     :      100.00" && term().text(22, 56, 23) == "Zahlbetrag:      119.00"; },
        "the sum 100.00 and 119.00 to pay"));
    esc(term());
    ASSERT_TRUE(term().wait_for_text("Rechnungseingabe - Hauptmenu:"));
  }

  // "j" to the end question (the plain one, or the one for an invoice that was not booked):
  // the program ends with exit status 0.
  void end_program(bool booked) {
    ASSERT_TRUE(wait_for_main_menu(term()));
    term().type("0");
    if (booked)
      ASSERT_TRUE(wait_for_end_question(term()));
    else
      ASSERT_TRUE(wait_for_unkept_invoice_question(term(), "1"));
    term().type("j");
    ASSERT_TRUE(term().wait_for_exit(Duration(20000)));
    EXPECT_EQ(term().exit_status(), ExitStatus::exit_code(0));
  }

  ::testing::AssertionResult print_menu_shown() { return term().wait_for_text("<3> Druck als Rechnung"); }

  // From the print menu back to the main menu.
  void to_main_menu() {
    ASSERT_TRUE(print_menu_shown());
    term().type("0");
    ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "0"));
    ASSERT_TRUE(wait_for_main_menu(term()));
  }
};

TEST_F(KorvalisFirstInvoiceTest, TheReadmeStepsEndWithAPrintedFileAJournalLineAndAnOpenItem) {
  open();
  channel_one_to_file();
  start_korvalis();
  master_data();
  customer();
  invoice();

  // Step 7.
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "3"));
  ASSERT_TRUE(at("Druckprogramme:", "3"));
  ASSERT_TRUE(term().wait_for_text("ausbuchen (Abgang) (J/N)?"));
  EXPECT_TRUE(shows({"Lagerverwaltung:", "Die Artikel im Lagerbestand"}));
  term().type("j");
  ASSERT_TRUE(term().wait_for_text("eintragen (J/N)?"));
  EXPECT_TRUE(shows({"Rechnungsausgangsbuch:", "Den Vorgang im Rechnungsausgangsbuch"}));
  term().type("j");
  ASSERT_TRUE(term().wait_for_text("übernehmen (J/N)?"));
  EXPECT_TRUE(shows({"Mahnwesen:", "Die Rechnung ins Mahnwesen"}));
  term().type("j");
  ASSERT_TRUE(at("Datum für 1. Mahnung:", "16.01.27" + kEnter));
  // The e-invoice box waits until the last booking question is answered.
  ASSERT_TRUE(term().wait_for_text("Keine E-Rechnung geschrieben,"));
  EXPECT_TRUE(shows({"E-Rechnung:"}));
  term().type(" ");

  // Step 8: the invoice was booked, so the end asks the plain question.
  to_main_menu();
  end_program(true);

  // The printed invoice: its title, the line, 19 % on the blank VAT key, the final amount,
  // all in the installation's currency, EUR, after the amounts.
  const std::string printed = file("RECHNUNG.TXT");
  EXPECT_NE(printed.find(blanks(10) + pad("RECHNUNG NR. 1", 45)), std::string::npos) << printed;
  EXPECT_NE(printed.find(blanks(10) + blanks(6) + blanks(3) + pad("2", 5) + " " + "Std " + " " + pad("Beratung", 35) +
                         blanks(2) + blanks(2) + " " + right("50.00", 9) + " " + " " + " " + right("100.00", 9) + "EUR" +
                         kNl),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(blanks(48) + "+ 19 %MwSt aus    " + right("100.00", 11) + "   " + right("19.00", 11) + "EUR" + kNl),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(blanks(68) + "Endbetrag:  " + right("119.00", 11) + "EUR" + kNl), std::string::npos) << printed;

  // The journal line: 119.00, the base 100.00 and 19.00 VAT at the full rate.
  std::string journal = "~R" + pad("1", 8) + today() + pad("Meier", 40) + pad("RECHNUNG 1", 40);
  for (const char* amount : {"119.00", "100.00", "0.00", "0.00", "19.00", "0.00", "0.00"}) journal += right(amount, 11);
  EXPECT_EQ(file("WG_RJ.DAT"), journal + kNl);

  // The open item and the customer's turnover.
  const auto items = records(term().dir().path(), "2_MAHN.DAT", {"ma_nr", "ma_betrag", "ma_dat"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(runtime::TRIM(items[0][0]), "1");
  EXPECT_EQ(runtime::TRIM(items[0][1]), "119.00");
  EXPECT_EQ(runtime::TRIM(items[0][2]), "16.01.27");
  const auto customers = records(term().dir().path(), "2_KUND.DAT", {"ku_such", "ku_umsatz"});
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_EQ(runtime::TRIM(customers[0][1]), "119.00");
}

// The printer port of a new installation cannot be opened: the box names channel and device
// and where to change them, nothing is booked. setup changes the channel while korvalis
// runs, and the next print run uses it. The invoice was not booked: leaving asks, and "n"
// goes back with the invoice as it was.
TEST_F(KorvalisFirstInvoiceTest, APrinterThatCannotBeOpenedBooksNothingUntilSetupChangesTheChannel) {
  open();
  start_korvalis();
  customer();
  invoice();
  const std::string customers_before = file("2_KUND.DAT"), items_before = file("2_MAHN.DAT");

  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "3"));
  ASSERT_TRUE(at("Druckprogramme:", "3"));
  ASSERT_TRUE(term().wait_for_text("Gerät LPT1 kann nicht geöffnet werden."));
  EXPECT_TRUE(shows({"Druckertreiber:", "Druckkanal 1 (Standard LPT1):", "Zu ändern in setup, Tabelle Druckkanäle.",
                     "Bitte Taste drücken!"}));
  term().type(" ");
  ASSERT_TRUE(term().wait_for_text("Es wurde nichts gebucht."));
  EXPECT_TRUE(shows({"Der Beleg wurde nicht bis zum Ende"}));
  term().type(" ");
  ASSERT_TRUE(print_menu_shown());
  EXPECT_FALSE(term().dir().exists("WG_RJ.DAT"));
  EXPECT_FALSE(term().dir().exists("2_RENR.DAT"));
  EXPECT_EQ(file("2_KUND.DAT"), customers_before);
  EXPECT_EQ(file("2_MAHN.DAT"), items_before);

  channel_one_to_file();
  term().type("3");
  ASSERT_TRUE(at("ausbuchen (Abgang) (J/N)?", "n"));
  ASSERT_TRUE(at("Rechnungsausgangsbuch:", "n"));
  ASSERT_TRUE(at("übernehmen (J/N)?", "n"));
  // Not in the journal: the e-invoice box says that a duplicate writes the file later.
  ASSERT_TRUE(at("ist nicht gebucht.", " "));
  ASSERT_TRUE(print_menu_shown());
  EXPECT_NE(file("RECHNUNG.TXT").find("RECHNUNG NR. 1"), std::string::npos);

  to_main_menu();
  term().type("0");
  ASSERT_TRUE(wait_for_unkept_invoice_question(term(), "1"));
  term().type("n");
  ASSERT_TRUE(wait_for_main_menu(term()));
  // The invoice is as it was typed.
  ASSERT_TRUE(at("Programmwahl KORVALIS [2.00]:", "1"));
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "2"));
  ASSERT_TRUE(at("Rechnungskopf eingeben:", key::edit(key::Edit::kPageDown) + kEnter));
  ASSERT_TRUE(term().wait_for_text("Rechnung Nr 1"));
  EXPECT_TRUE(shows({"Beratung", "Summe     :      100.00"}));
  esc(term());
  ASSERT_TRUE(at("Rechnungseingabe - Hauptmenu:", "0"));
  end_program(false);
  EXPECT_FALSE(term().dir().exists("WG_RJ.DAT"));
}

// An installation whose e-invoice settings name the currency "DEM" keeps the old rates.
TEST_F(KorvalisFirstInvoiceTest, AnInstallationInDemStartsWithTheOldVatRates) {
  open();
  std::string seller = "KORV+ E-Rechnung\r\n";
  for (int line = 2; line <= 14; ++line) seller += "\r\n";
  seller += "DEM\r\n";
  term().dir().write_file("2_EREC.DAT", seller);
  start_korvalis();
  ASSERT_TRUE(at("Programmwahl KORVALIS [2.00]:", "2"));
  ASSERT_TRUE(at("KORVALIS Stammdaten:", "6"));
  ASSERT_TRUE(term().wait_for_text("Voller Steuersatz (Default) ...: > 15 %<"));
  EXPECT_TRUE(shows({"Halber Steuersatz (1) .........: >  7 %<", "Export            (2) .........: >  0 %<"}));
  esc(term());
  ASSERT_TRUE(at("KORVALIS Stammdaten:", "0"));
  end_program(true);
}

}  // namespace
}  // namespace e2e
