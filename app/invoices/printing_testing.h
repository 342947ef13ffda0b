// Test support for printing and booking: channel 1 prints into BELEG.TXT with the plain
// driver, invoice 4711 of 24.12.26 to "Meier KG"; the booking fixture adds customer 0001 with
// a turnover of 100.00 and article A1 with 10 in stock. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/einvoice/einvoice.h"
#include "app/invoices/booking_record.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/invoice_testing.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/articles/articles.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "tests/support/text_columns.h"

namespace app::invoices::testing {

using app::testing::file_bytes;

// How the booking boxes name the steps and their states: label, padded to 36, state.
inline const std::map<BookingStep, std::string> kStepLabels = {
    {BookingStep::kStock, "Lagerbestand (2_ARTI.DAT)"},
    {BookingStep::kJournal, "Rechnungsausgangsbuch (WG_RJ.DAT)"},
    {BookingStep::kNumberFile, "Rechnungsnummer (2_RENR.DAT)"},
    {BookingStep::kTurnover, "Kundenumsatz (2_KUND.DAT)"},
    {BookingStep::kEinvoice, "E-Rechnung"},
    {BookingStep::kOpenItem, "Offener Posten (2_MAHN.DAT)"}};
inline const std::map<StepState, std::string> kStateLabels = {
    {StepState::kOpen, "nicht erledigt"},
    {StepState::kStarted, "unterbrochen"},
    {StepState::kDone, "erledigt"},
    {StepState::kSkipped, "nicht gew\x84hlt"}};
inline std::string step_line(BookingStep step, StepState state) {
  std::string line = kStepLabels.at(step);
  line.resize(36, ' ');
  return line + kStateLabels.at(state);
}

using test_text::blanks;
using test_text::pad;
using test_text::right;

inline const std::string kNl = "\r\n", kFf = "\f";

// An invoice line with its fields as stored; the sum as the line editor computes it.
inline std::string invoice_line(std::string article, std::string qty, std::string unit,
                         std::string text, std::string key, std::string discount,
                         std::string price, std::string sum) {
  std::string l = empty_line();
  set_field_text(l, kArticleField, article);
  set_field_text(l, kQuantityField, right(qty, 5));
  set_field_text(l, kUnitField, unit);
  set_field_text(l, kTextField, text);
  set_field_text(l, kVatKeyField, key);
  set_field_text(l, kDiscountField, right(discount, 2));
  set_field_text(l, kPriceField, right(price, 9));
  set_field_text(l, kSumField, right(sum, 9));
  return l;
}

class PrintingTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    prepare_invoice();
  }

  static void prepare_invoice() {
    // Job 9 prints on channel 1, here a file with the plain driver: NL is CR LF, FF is FF
    // and the other slots send nothing.
    print::Channel& c = print::state().channels[1];
    c = print::Channel{};
    c.name = "Beleg";
    c.driver = "ASCII";
    c.device = "BELEG.TXT";
    vars::V_SET("st_zeilen", 1, "0");
    vars::V_SET("st_ort", 1, "Berlin, den ");
    vars::V_SET("r_nr", 1, "4711");
    vars::V_SET("r_datum", 1, "24.12.26");
    vars::V_SET("r_adr", 1, "Meier KG");
    working_set().type = kNetInvoice;
  }

  // The letterhead with empty master data and form offset 0 (the ASCII driver sends nothing
  // for the pitch and width slots): name and head lines, then ten lines with the six-line
  // address window first and the (empty) sender block from line 2.
  static std::string letterhead(const std::vector<std::string>& address) {
    std::string t = blanks(7) + blanks(35) + kNl;
    for (int k = 0; k < 3; ++k) t += blanks(7) + blanks(70) + kNl;
    for (int i = 1; i <= 10; ++i) {
      t += i <= 6 ? blanks(10) + pad(i <= static_cast<int>(address.size()) ? address[i - 1] : "", 40) +
                        blanks(4)
                  : blanks(50);
      if (i >= 2) t += blanks(40);
      t += kNl;
    }
    return t;
  }

  // Title line, column header and rule of a page head.
  static std::string head(const std::string& title, int page) {
    std::string t = letterhead(page == 1 ? std::vector<std::string>{"Meier KG"}
                                         : std::vector<std::string>{"", "", "Seite " + std::to_string(page)});
    t += blanks(10) + pad(title + " NR. 4711", 45) + pad("Berlin, den ", 30) + "24.12.26" + kNl;
    t += kNl;
    t += "          ArtNr.   Menge Einh              Text                   Ra    E-Preis St      Summe" + kNl;
    t += blanks(10) + std::string(83, '-') + kNl + kNl;
    return t;
  }

  // A printed line in mode 1 or 3: the columns of the line, the currency text after a sum.
  static std::string printed(const std::string& l, bool prices = true,
                             const std::string& currency = "DM") {
    std::string t = blanks(10) + field_text(l, kArticleField) + blanks(3) +
                    field_text(l, kQuantityField) + " " + field_text(l, kUnitField) + " " +
                    field_text(l, kTextField);
    if (prices) {
      const std::string sum = field_text(l, kSumField);
      t += blanks(2) + field_text(l, kDiscountField) + " " + field_text(l, kPriceField) + " " +
           field_text(l, kVatKeyField) + " " + sum + (sum == blanks(9) ? "" : currency);
    }
    return t + kNl;
  }

  static std::string rule() { return blanks(10) + std::string(83, '-') + kNl; }

  std::string print_run(PrintMode mode, const std::string& title) {
    EXPECT_TRUE(PRINT_DOCUMENT(mode, title));
    return file_bytes("BELEG.TXT");
  }
};

// Booking through the print menu: a customer 0001 with a turnover of 100.00 is loaded and
// article A1 has 10 in stock.
class BookingTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    vars::V_SET("ar_nr", 1, "A1");
    vars::V_SET("ar_bestand", 1, "10");
    xsam_file(kArticleFile).ADDREC();
    ASSERT_EQ(xsam_file(kArticleFile).error_code(), 0);
    vars::V_SET("ku_such", 1, "MEIER");
    vars::V_SET("ku_id", 1, "0001");
    vars::V_SET("ku_buha", 1, "Meier Buchhaltung");
    vars::V_SET("ku_anrede", 1, "Sehr geehrter Herr Meier,");
    vars::V_SET("ku_umsatz", 1, "100.00");
    xsam_file(kCustomerFile).ADDREC();
    ASSERT_EQ(xsam_file(kCustomerFile).error_code(), 0);
    prepare_booking();
  }

  // The invoice of customer 0001 without e-invoices, as the program holds it.
  static void prepare_booking() {
    einvoice::LOAD_SELLER_DATA();
    runtime::SET_CURRENCY("DEM");
    vars::V_SET("er_aktiv", 1, "N");
    vars::V_SET("r_kuid", 1, "0001");
    vars::V_SET("r_madat", 1, "31.12.26");
    // 2 x A1 at 5.00, an unknown article, A1 without a quantity at 3.00: 13.00 at 19 %.
    working_set().line(1) = invoice_line("A1", "2", "Stk", "Ordner", " ", "", "5.00", "10.00");
    working_set().line(2) = invoice_line("ZZ", "1", "Stk", "Fremd", " ", "", "", "");
    working_set().line(3) = invoice_line("A1", "", "Stk", "Ordner", " ", "", "3.00", "3.00");
  }

  static double stock() {
    EXPECT_TRUE(articles::FIND_ARTICLE("A1"));
    return vars::V_GETREAL("ar_bestand", 1);
  }
  static double turnover() {
    xsam_file(kCustomerFile).SUCHE(1, "MEIER     ");
    EXPECT_EQ(xsam_file(kCustomerFile).error_code(), 0);
    return vars::V_GETREAL("ku_umsatz", 1);
  }
  static std::string journal_line(const char* marker, const std::string& name,
                                  const std::string& document,
                                  std::initializer_list<const char*> amounts) {
    std::string l = std::string(marker) + "4711    " + "24.12.26" + pad(name, 40) + pad(document, 40);
    for (const char* a : amounts) l += right(a, 11);
    return l + kNl;
  }
};


}  // namespace app::invoices::testing
