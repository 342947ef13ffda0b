#include "app/invoices/printing.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/articles.h"
#include "app/einvoice/einvoice.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/invoice_testing.h"
#include "app/invoices/printing_testing.h"
#include "app/invoices/working_set.h"
#include "platform/cups_printer_testing.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "recfiles/net_io.h"
#include "recfiles/recfiles.h"
#include "runtime/numbers.h"

namespace app::invoices {
namespace {

using app::testing::file_bytes;
using namespace testing;

TEST_F(PrintingTest, TwentyOneLinesPrintTwoPagesWithTheCarryOver) {
  const std::string a = invoice_line("A1", "2", "Stk", "Ordner", " ", "", "5.00", "10.00");
  for (int n = 1; n <= 21; ++n) working_set().line(n) = a;
  vars::V_SET("r_zbe", 1, "0");
  vars::V_SET("r_tex1", 1, "15");  // above 10 (an archived invoice): printed as none
  vars::V_SET("r_tex2", 1, "");

  // Page 1: twenty lines, the carry-over of 200.00 and FF. Page 2: the carry-over from page
  // 1, line 21 and nineteen empty lines, then the totals of 210.00 at 19 %.
  std::string want = head("RECHNUNG", 1);
  for (int n = 1; n <= 20; ++n) want += printed(a);
  want += rule() + blanks(50) + blanks(15) + "\x9A" "bertrag:" + blanks(6) + right("200.00", 11) + "DM" + kFf;
  want += head("RECHNUNG", 2) + blanks(52) + "\x9A" "bertrag von Seite " + " 1" + blanks(7) +
          right("200.00", 11) + "DM" + kNl;
  want += printed(a);
  for (int n = 22; n <= 40; ++n) want += printed(empty_line());
  want += rule();
  want += blanks(48) + "Zwischensumme ohne MwSt:" + blanks(8) + right("210.00", 11) + "DM" + kNl;
  want += blanks(48) + "+ 19 %MwSt aus DM " + right("210.00", 11) + "   " + right("39.90", 11) + "DM" + kNl;
  want += blanks(48) + std::string(45, '-') + kNl;
  want += blanks(68) + "Endbetrag:  " + right("249.90", 11) + "DM" + kNl;
  want += blanks(81) + "============" + kNl;
  want += kNl + kNl + kNl + kFf;  // closing texts with number 0 are empty lines
  console.type({" "});  // the prompt before page 2
  EXPECT_EQ(print_run(PrintMode::kWithTotals, "RECHNUNG"), want);
  EXPECT_NE(screen_at_wait().find("Druck RECHNUNG"), std::string::npos);
  EXPECT_NE(screen_at_wait().find("für nächste Seite."_cp), std::string::npos);

  // Delivery note (mode 2): no prices, no carry-over text, but the empty line after the head.
  std::string note = head("LIEFERSCHEIN", 1);
  for (int n = 1; n <= 20; ++n) note += printed(a, false);
  note += rule() + kFf + head("LIEFERSCHEIN", 2) + kNl + printed(a, false);
  for (int n = 22; n <= 40; ++n) note += printed(empty_line(), false);
  note += rule() + kFf;
  console.type({" "});
  EXPECT_EQ(print_run(PrintMode::kWithoutPrices, "LIEFERSCHEIN"), note);
}

TEST_F(PrintingTest, OfferWithoutSumsPrintsPricesButNoTotals) {
  const std::string a = invoice_line("A1", "2", "Stk", "Ordner", " ", "10", "5.00", "9.00");
  working_set().line(1) = a;
  vars::V_SET("r_text", 2, "Wir bieten an:");
  vars::V_SET("r_zbe", 1, "1");
  vars::V_SET("st_bed", 1, "Zahlbar sofort");
  std::string want = head("ANGEBOT", 1);
  // The five text lines stand between the title line and the column header.
  const std::string title_line = blanks(10) + pad("ANGEBOT NR. 4711", 45) + pad("Berlin, den ", 30) + "24.12.26" + kNl;
  std::string texts = kNl;
  for (int k = 1; k <= 5; ++k) texts += blanks(10) + pad(k == 2 ? "Wir bieten an:" : "", 64) + kNl;
  want.insert(want.find(title_line) + title_line.size(), texts);
  want += printed(a);
  for (int n = 2; n <= 20; ++n) want += printed(empty_line());
  want += rule() + kFf;
  const std::string out = print_run(PrintMode::kPricesOnly, "ANGEBOT");
  EXPECT_EQ(out, want);
  // The columns of a printed line, counted from 1.
  const std::string first = out.substr(want.find(printed(a)), printed(a).size());
  struct Column {
    std::size_t from;
    const char* text;
  };
  for (const Column& c : {Column{11, "A1    "}, Column{20, "    2"}, Column{26, "Stk "},
                          Column{31, "Ordner "}, Column{68, "10"}, Column{71, "     5.00"},
                          Column{83, "     9.00DM"}})
    EXPECT_EQ(first.substr(c.from - 1, std::string_view(c.text).size()), c.text) << c.from;
}

// Documents of today, in euro: the currency text after every amount, the time of supply and
// the order below the title line, the notices below the totals, the seller's tax data last.
class EuroDocumentTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    einvoice::LOAD_SELLER_DATA();  // the defaults of a new installation: "EUR"
    vars::V_SET("er_ustid", 1, "DE123456789");
    vars::V_SET("er_stnr", 1, "12/345/67890");
    for (const char* n : {"r_zbe", "r_tex1", "r_tex2"}) vars::V_SET(n, 1, "0");
  }

  // Page 1's head with the lines below the title line.
  static std::string head_with(const std::string& title, const std::vector<std::string>& below) {
    std::string t = head(title, 1);
    const std::string title_line = blanks(10) + pad(title + " NR. 4711", 45) + pad("Berlin, den ", 30) + "24.12.26" + kNl;
    std::string extra;
    for (const std::string& l : below) extra += blanks(10) + l + kNl;
    t.insert(t.find(title_line) + title_line.size(), extra);
    return t;
  }
  // The used lines, then empty ones up to 20, and the rule.
  static std::string body(const std::vector<std::string>& used) {
    std::string t;
    for (const std::string& l : used) t += printed(l, true, "EUR");
    for (std::size_t n = used.size(); n < 20; ++n) t += printed(empty_line(), true, "EUR");
    return t + rule();
  }
  static std::string eur(const char* a) { return right(a, 11) + "EUR"; }
  // Three empty closing texts, then the tax line before the form feed.
  static std::string closing(const std::string& tax) { return kNl + kNl + kNl + blanks(10) + tax + kFf; }
};

TEST_F(EuroDocumentTest, NetInvoiceWithAPeriodAnOrderAndAnExportLine) {
  const std::string a = invoice_line("A1", "2", "Stk", "Ordner", " ", "", "5.00", "10.00");
  const std::string x = invoice_line("A2", "1", "Stk", "Export", "2", "", "30.00", "30.00");
  working_set().line(1) = a;
  working_set().line(2) = x;
  vars::V_SET("r_leistung", 1, "01.12.26-31.12.26");
  vars::V_SET("r_bestellnr", 1, "B-42");
  // 10.00 at 19 % and 30.00 under key 2 at 0 %: the export reason below the totals.
  const std::string want =
      head_with("RECHNUNG", {"Leistungszeitraum: 01.12.26 bis 31.12.26", "Ihre Bestellung: B-42"}) +
      body({a, x}) + blanks(48) + "Zwischensumme ohne MwSt:" + blanks(8) + eur("40.00") + kNl +
      blanks(48) + "+ 19 %MwSt aus    " + right("10.00", 11) + "   " + eur("1.90") + kNl +
      blanks(48) + "+  0 %MwSt aus    " + right("30.00", 11) + " 2 " + eur("0.00") + kNl +
      blanks(48) + std::string(45, '-') + kNl + blanks(68) + "Endbetrag:  " + eur("41.90") + kNl +
      blanks(81) + "============" + kNl + blanks(10) + "Steuerfreie Ausfuhrlieferung" + kNl +
      closing("USt-IdNr.: DE123456789   Steuernummer: 12/345/67890");
  EXPECT_EQ(print_run(PrintMode::kWithTotals, "RECHNUNG"), want);
}

TEST_F(EuroDocumentTest, GrossInvoiceNamesTheNetAmountOfEachRate) {
  const std::string a = invoice_line("A1", "1", "Stk", "Lampe", " ", "", "119.00", "119.00");
  const std::string h = invoice_line("B1", "1", "Stk", "Buch", "1", "", "10.70", "10.70");
  working_set().line(1) = a;
  working_set().line(2) = h;
  working_set().type = kGrossInvoice;
  vars::V_SET("er_ustid", 1, "");
  // A blank time of supply is the invoice date; 119.00 holds 19.00 VAT, 10.70 holds 0.70.
  const std::string want =
      head_with("RECHNUNG", {"Leistungsdatum entspricht Rechnungsdatum"}) + body({a, h}) +
      blanks(68) + "Endbetrag:  " + eur("129.70") + kNl + blanks(81) + "============" + kNl + kNl +
      "          Im Betrag sind 19% MwSt aus 119.00 EUR = 19.00 EUR enthalten." + kNl +
      "          Im Betrag sind 7% MwSt (1) aus 10.70 EUR = 0.70 EUR enthalten." + kNl +
      "          Nettobetrag zu 19%: 100.00 EUR, MwSt: 19.00 EUR" + kNl +
      "          Nettobetrag zu 7%: 10.00 EUR, MwSt: 0.70 EUR" + kNl + kNl +
      closing("Steuernummer: 12/345/67890");
  EXPECT_EQ(print_run(PrintMode::kWithTotals, "RECHNUNG"), want);
}

TEST_F(EuroDocumentTest, CreditNoteWithoutVatNamesTheReason) {
  const std::string a = invoice_line("A1", "1", "Stk", "Beratung", " ", "", "50.00", "50.00");
  working_set().line(1) = a;
  working_set().type = kGrossWithoutVat;
  vars::V_SET("r_leistung", 1, "15.12.26");
  vars::V_SET("er_stnr", 1, "");
  const std::string want =
      head_with("GUTSCHRIFT", {"Leistungsdatum: 15.12.26"}) + body({a}) + blanks(68) +
      "Endbetrag:  " + eur("50.00") + kNl + blanks(81) + "============" + kNl + blanks(10) +
      // The plain ASCII driver writes "§" out.
      "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gem\x84\xe1 Par. 19 UStG" + kNl +
      closing("USt-IdNr.: DE123456789");
  EXPECT_EQ(print_run(PrintMode::kWithTotals, "GUTSCHRIFT"), want);
}

// The old currency prints none of today's lines, whatever the header and the seller hold.
TEST_F(EuroDocumentTest, TheOldCurrencyPrintsTheOldDocument) {
  const std::string x = invoice_line("A2", "1", "Stk", "Export", "2", "", "30.00", "30.00");
  working_set().line(1) = x;
  vars::V_SET("r_leistung", 1, "01.12.26");
  vars::V_SET("r_bestellnr", 1, "B-42");
  runtime::SET_CURRENCY("DEM");
  std::string want = head("RECHNUNG", 1) + printed(x);
  for (int n = 2; n <= 20; ++n) want += printed(empty_line());
  want += rule() + blanks(48) + "Zwischensumme ohne MwSt:" + blanks(8) + right("30.00", 11) + "DM" + kNl +
          blanks(48) + "+  0 %MwSt aus DM " + right("30.00", 11) + " 2 " + right("0.00", 11) + "DM" + kNl +
          blanks(48) + std::string(45, '-') + kNl + blanks(68) + "Endbetrag:  " + right("30.00", 11) + "DM" +
          kNl + blanks(81) + "============" + kNl + kNl + kNl + kNl + kFf;
  EXPECT_EQ(print_run(PrintMode::kWithTotals, "RECHNUNG"), want);
}

struct BlockCase {
  const char* name;
  int type;
  const char* discount;
  const char* part_payment;
  std::array<double, 3> sums;
  std::vector<std::string> lines;
  double final_amount;
};

class TotalsBlockTest : public testing::InvoiceTest,
                        public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TotalsBlockTest, PrintedLinesAndBookingAmounts) {
  const BlockCase& c = GetParam();
  vars::V_SET("r_rabatt", 1, c.discount);
  vars::V_SET("r_abschlag", 1, c.part_payment);
  const TotalsBlock b = totals_block(c.type, c.sums);
  EXPECT_EQ(b.lines, c.lines);
  EXPECT_DOUBLE_EQ(b.amounts.final_amount, c.final_amount);
}

const std::string k48 = blanks(48), k50 = blanks(50), k68 = blanks(68);
std::string amt(const char* a) { return right(a, 11) + "DM"; }
const std::string kEnd = blanks(81) + "============";

INSTANTIATE_TEST_SUITE_P(
    Types, TotalsBlockTest,
    ::testing::Values(
        // Net, 10 % discount on 100.00 at the first rate: VAT on 90.00, 90.00 + 17.10.
        BlockCase{"NetWithDiscount", kNetInvoice, "10", "", {100, 0, 0},
                  {k48 + "Zwischensumme ohne MwSt:" + blanks(8) + amt("100.00"),
                   k48 + "- Rabatt   " + "10  " + "%" + blanks(16) + amt("10.00"),
                   k48 + "+" + " 19 " + "%MwSt aus DM " + right("90.00", 11) + "   " + amt("17.10"),
                   k48 + std::string(45, '-'), k68 + "Endbetrag:  " + amt("107.10"), kEnd},
                  107.10},
        // Net with a part payment at two rates: "./. Abschlagszahlung" and "Zu Zahlen".
        BlockCase{"NetWithPartPayment", kNetInvoice, "", "50", {100, 10, 0},
                  {k48 + "Zwischensumme ohne MwSt:" + blanks(8) + amt("110.00"),
                   k48 + "+" + " 19 " + "%MwSt aus DM " + right("100.00", 11) + "   " + amt("19.00"),
                   k48 + "+" + "  7 " + "%MwSt aus DM " + right("10.00", 11) + " 1 " + amt("0.70"),
                   k48 + std::string(45, '-'), k68 + "Endbetrag:  " + amt("129.70"),
                   blanks(57) + "./. Abschlagszahlung:  " + amt("50.00"),
                   blanks(67) + " Zu Zahlen:  " + amt("79.70"), kEnd},
                  129.70},
        // Gross 119.00 at 19 %: no subtotal without a discount, the VAT sentence after it.
        BlockCase{"Gross", kGrossInvoice, "", "", {119, 0, 0},
                  {k68 + "Endbetrag:  " + amt("119.00"), kEnd, "",
                   "          Im Betrag sind 19% MwSt aus DM 119.00 = DM 19.00 enthalten.", ""},
                  119.00},
        // Gross without VAT with a discount: the label one shorter, no VAT sentence.
        BlockCase{"GrossWithoutVatWithDiscount", kGrossWithoutVat, "5", "", {0, 0, 200},
                  {k50 + "Zwischensumme" + blanks(16) + amt("200.00"),
                   k50 + "- Rabatt  " + "5   " + "%" + blanks(15) + amt("10.00"),
                   k50 + std::string(43, '-'), k68 + "Endbetrag:  " + amt("190.00"), kEnd},
                  190.00},
        BlockCase{"GrossWithoutVat", kGrossWithoutVat, "", "", {0, 0, 200},
                  {k68 + "Endbetrag:  " + amt("200.00"), kEnd}, 200.00}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(BookingTest, AnInvoiceBooksStockJournalTurnoverAndOpenItem) {
  console.type({"3", "j", "j", "j", "\r", "0"});
  print_menu();
  EXPECT_DOUBLE_EQ(stock(), 8);  // the line without a quantity books nothing
  EXPECT_EQ(file_bytes("WG_RJ.DAT"),
            journal_line("~R", "Meier Buchhaltung", "RECHNUNG 4711    ",
                         {"15.47", "13.00", "0.00", "0.00", "2.47", "0.00", "0.00"}));
  EXPECT_DOUBLE_EQ(turnover(), 115.47);
  EXPECT_EQ(file_bytes("2_RENR.DAT"), "4711\r\n");
  recfiles::XSAM& items = xsam_file(kOpenItemFile);
  items.FIRST(1);
  ASSERT_EQ(items.error_code(), 0);
  EXPECT_EQ(vars::V_GET("ma_nr", 1), "4711    ");
  EXPECT_DOUBLE_EQ(vars::V_GETREAL("ma_betrag", 1), 15.47);
  EXPECT_EQ(vars::V_GET("ma_dat", 1), "31.12.26");
  EXPECT_EQ(vars::V_GET("ma_anrede", 1).substr(0, 25), "Sehr geehrter Herr Meier,");
  EXPECT_EQ(vars::V_GET("ma_buhaid", 1).substr(0, 17), "Meier Buchhaltung");
}

TEST_F(BookingTest, ACreditNoteBooksNegativeAmountsAndNoOpenItem) {
  console.type({"4", "j", "j", "x", "0"});
  print_menu();
  EXPECT_DOUBLE_EQ(stock(), 12);
  EXPECT_EQ(file_bytes("WG_RJ.DAT"),
            journal_line("~G", "Meier Buchhaltung", "GUTSCHRIFT 4711    ",
                         {"-15.47", "-13.00", "0.00", "0.00", "-2.47", "0.00", "0.00"}));
  EXPECT_DOUBLE_EQ(turnover(), 84.53);
  bool notice = false;
  for (const auto& image : console.images_at_waits())
    notice |= app::testing::image_text(image).find("von Hand gel\x94scht werden") != std::string::npos;
  EXPECT_TRUE(notice);
  xsam_file(kOpenItemFile).FIRST(1);
  EXPECT_NE(xsam_file(kOpenItemFile).error_code(), 0);
}

TEST_F(BookingTest, AHandTypedAddressIsDirectInvoicing) {
  // Also when the loaded record has no customer number.
  for (const char* loaded : {"0001", ""}) {
    std::filesystem::remove("WG_RJ.DAT");
    vars::V_SET("r_kuid", 1, "");
    vars::V_SET("ku_id", 1, loaded);
    if (*loaded != 0)
      console.type({" "});  // the warning that the invoice is not the loaded customer's
    console.type({"3", "n", "j", "j", "\r", "0"});
    print_menu();
    EXPECT_EQ(file_bytes("WG_RJ.DAT"),
              journal_line("~R", "Direktfakturierung", "RECHNUNG 4711    ",
                           {"15.47", "13.00", "0.00", "0.00", "2.47", "0.00", "0.00"}))
        << loaded;
    EXPECT_EQ(vars::V_GET("ma_anrede", 1).substr(0, 30), "Sehr geehrte Damen und Herren,");
    EXPECT_DOUBLE_EQ(turnover(), 100);
  }
}

TEST_F(BookingTest, ADuplicatePrintsItsTitleAndBooksNothing) {
  console.type({"5", "3", "0"});
  print_menu();
  EXPECT_NE(file_bytes("BELEG.TXT").find("RECHNUNGSDUPLIKAT NR. 4711"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("WG_RJ.DAT"));
  EXPECT_DOUBLE_EQ(stock(), 10);
}

// Only a document printed to its end is booked. However the run ended early, no booking
// question comes (the keys would answer it otherwise), a box says that nothing was booked,
// and stock, journal, turnover and open items stay as they were.
TEST_F(BookingTest, NothingIsBookedUnlessTheDocumentWasPrintedToItsEnd) {
  enum class Ends { kDeviceNotOpened, kErrorGivenUp, kStartPromptEsc, kInvoicePageEsc, kPrinterPageEsc };
  const struct {
    const char* label;
    Ends ends;
    std::vector<std::string> keys;  // to the box that says nothing was booked, then "0"
  } cases[] = {
      {"InvoiceOnAPrinterThatCannotBeOpened", Ends::kDeviceNotOpened, {"3", " ", " ", "0"}},
      {"DeliveryNoteOnAPrinterThatCannotBeOpened", Ends::kDeviceNotOpened, {"2", " ", " ", "0"}},
      {"CreditNoteAfterAnErrorGivenUp", Ends::kErrorGivenUp, {"4", "a", " ", "0"}},
      {"InvoiceCancelledAtTheStartPrompt", Ends::kStartPromptEsc, {"3", esc(), " ", " ", "0"}},
      {"InvoiceEndedAtItsNextPagePrompt", Ends::kInvoicePageEsc, {"3", esc(), " ", "0"}},
      {"InvoiceEndedAtThePrintersPagePrompt", Ends::kPrinterPageEsc, {"3", "\r", esc(), " ", "0"}},
      {"TypedTitleOnAPrinterThatCannotBeOpened", Ends::kDeviceNotOpened,
       {"6", "T", "\r", "j", " ", " ", "0"}},
  };
  const std::string small = invoice_line("A1", "1", "Stk", "Ordner", " ", "", "1.00", "1.00");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    print::Channel& channel = print::state().channels[1];
    channel.start_prompt = c.ends == Ends::kStartPromptEsc;
    channel.page_prompt = c.ends == Ends::kPrinterPageEsc;
    if (c.ends == Ends::kInvoicePageEsc || c.ends == Ends::kPrinterPageEsc)
      for (int n = 1; n <= 21; ++n) working_set().line(n) = small;
    auto log = std::make_shared<print::TestPortLog>();
    log->fail_at = 10;
    log->failures = c.ends == Ends::kErrorGivenUp ? 1 : 0;
    const print::PortFactory test_port = print::test_port_factory(log);
    print::state().port_factory = [&](const print::PortRequest& r) {
      if (c.ends != Ends::kDeviceNotOpened) return test_port(r);
      return print::OpenedPort{nullptr, -4};
    };
    const std::size_t waits = console.images_at_waits().size();
    for (const std::string& k : c.keys) console.type_key(k);
    print_menu();
    EXPECT_EQ(console.keys_left(), 0u);
    bool told = false;
    for (std::size_t i = waits; i < console.images_at_waits().size(); ++i) {
      const std::string screen = app::testing::image_text(console.images_at_waits()[i]);
      EXPECT_EQ(screen.find("(J/N)?"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("Vorgang verbuchen"), std::string::npos) << screen;
      told = told || screen.find("Es wurde nichts gebucht.") != std::string::npos;
    }
    EXPECT_TRUE(told);
    EXPECT_FALSE(std::filesystem::exists("WG_RJ.DAT"));
    EXPECT_DOUBLE_EQ(stock(), 10);
    EXPECT_DOUBLE_EQ(turnover(), 100);
    xsam_file(kOpenItemFile).FIRST(1);
    EXPECT_NE(xsam_file(kOpenItemFile).error_code(), 0);
  }
}

// The same invoice books once it is printed to its end again.
TEST_F(BookingTest, AnInvoiceThatFailedToPrintBooksOncePrintedToItsEnd) {
  print::state().port_factory = [](const print::PortRequest&) {
    return print::OpenedPort{nullptr, -4};
  };
  console.type({"3", " ", " ", "0"});
  print_menu();
  EXPECT_FALSE(std::filesystem::exists("WG_RJ.DAT"));
  print::state().port_factory = nullptr;
  console.type({"3", "n", "j", "n", "0"});
  print_menu();
  EXPECT_EQ(file_bytes("WG_RJ.DAT"),
            journal_line("~R", "Meier Buchhaltung", "RECHNUNG 4711    ",
                         {"15.47", "13.00", "0.00", "0.00", "2.47", "0.00", "0.00"}));
}

TEST_F(BookingTest, WithoutAnInvoiceTypeTheTypeIsAskedFirst) {
  working_set().type = kNoType;
  console.type({"3", "\x1b", "0"});  // ESC at the type question: back to the print menu
  print_menu();
  EXPECT_FALSE(std::filesystem::exists("BELEG.TXT"));
  console.type({"3", "2", "n", "n", "n", "0"});
  print_menu();
  EXPECT_EQ(working_set().type, kGrossInvoice);
  EXPECT_NE(file_bytes("BELEG.TXT").find("Endbetrag:  " + right("13.00", 11) + "DM"),
            std::string::npos);
}

TEST_F(BookingTest, ATypeOutsideOneToThreeIsAskedAgain) {
  working_set().type = 7;  // as an archived invoice can bring it
  console.type({"3", "1", "n", "n", "n", "0"});
  print_menu();
  EXPECT_EQ(working_set().type, kNetInvoice);
  bool asked = false;
  for (const auto& image : console.images_at_waits())
    asked |= app::testing::image_text(image).find("Rechnungstyp festlegen:") != std::string::npos;
  EXPECT_TRUE(asked);
  EXPECT_NE(file_bytes("BELEG.TXT").find("Zwischensumme ohne MwSt:"), std::string::npos);
}

// The journal line is written: the number file names it even when the turnover cannot be
// stored.
TEST_F(BookingTest, AFailedTurnoverWriteStillRecordsTheInvoiceNumber) {
  std::filesystem::remove("2_RENR.DAT");
  console.type({"3", "n", "j", " ", " ", "0"});  // keys for the file's report and the booking's box
  recfiles::net_io_fail_writes_after(0);
  print_menu();
  recfiles::net_io_clear_faults();
  bool reported = false;
  for (const auto& image : console.images_at_waits())
    reported |= app::testing::image_text(image).find("2_KUND.DAT") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_NE(file_bytes("WG_RJ.DAT").find("RECHNUNG 4711"), std::string::npos);
  EXPECT_EQ(file_bytes("2_RENR.DAT"), "4711\r\n");
}

TEST_F(BookingTest, AFailedStockWriteIsShownAndEndsTheStep) {
  vars::V_SET("ar_nr", 1, "A2");
  vars::V_SET("ar_bestand", 1, "10");
  xsam_file(kArticleFile).ADDREC();
  working_set().line(2) = invoice_line("A2", "1", "Stk", "Mappe", " ", "", "1.00", "1.00");
  console.type({"2", "j", " ", " ", "0"});  // delivery note: stock only; keys for the two boxes
  recfiles::net_io_fail_writes_after(0);
  print_menu();
  recfiles::net_io_clear_faults();
  bool reported = false;
  for (const auto& image : console.images_at_waits())
    reported |= app::testing::image_text(image).find("2_ARTI.DAT") != std::string::npos;
  EXPECT_TRUE(reported);
  ASSERT_TRUE(articles::FIND_ARTICLE("A2"));
  EXPECT_DOUBLE_EQ(vars::V_GETREAL("ar_bestand", 1), 10);  // not booked after the error
}

// Booking with e-invoices on: complete seller data and a customer with an e-mail address
// and a postcode line.
class EinvoiceBookingTest : public BookingTest {
 protected:
  void SetUp() override {
    BookingTest::SetUp();
    const std::pair<const char*, const char*> seller[] = {
        {"er_name", "Muster GmbH"},       {"er_strasse", "Lindenweg 4"}, {"er_plz", "10115"},
        {"er_ort", "Berlin"},             {"er_ustid", "DE123456789"},   {"er_kontakt", "Erika Muster"},
        {"er_telefon", "030 1234567"},    {"er_email", "rechnung@muster.de"},
        {"er_iban", "DE89 3704 0044 0532 0130 00"}, {"er_aktiv", "J"},
        {"er_bed", "Zahlbar sofort ohne Abzug."}};
    for (const auto& [name, value] : seller) vars::V_SET(name, 1, value);
    vars::V_SET("r_adr", 2, "Hauptstr. 1");
    vars::V_SET("r_adr", 3, "80331 M\x81nchen");
    // The record is read first: reading it sets the ku_ variables.
    xsam_file(kCustomerFile).SUCHE(1, "MEIER     ");
    vars::V_SET("ku_tel", 2, "info@meier.de");
    xsam_file(kCustomerFile).REWRITE();
    ASSERT_EQ(xsam_file(kCustomerFile).error_code(), 0);
  }

  // The number of the first key wait whose screen shows the text, or -1.
  int wait_showing(std::string_view text, std::size_t from = 0) const {
    const auto& waits = console.images_at_waits();
    for (std::size_t i = from; i < waits.size(); ++i)
      if (app::testing::image_text(waits[i]).find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

// The e-invoice written at booking is due exactly what the printed invoice asks for, and the
// official rules accept it. Its box comes after the last booking question.
TEST_F(EinvoiceBookingTest, TheEinvoiceOfABookingIsDueThePrintedAmount) {
  vars::V_SET("r_rabatt", 1, "5");
  vars::V_SET("r_abschlag", 1, "5.00");
  working_set().line(4) = invoice_line("A1", "3", "Stk", "Mappe", "1", "", "3.33", "9.99");
  console.type({"3", "n", "j", "n", " ", "0"});
  print_menu();
  const std::string printed_doc = file_bytes("BELEG.TXT");
  const std::string label = " Zu Zahlen:  ";
  const std::size_t at = printed_doc.find(label);
  ASSERT_NE(at, std::string::npos);
  std::string due = printed_doc.substr(at + label.size(), 11);
  due.erase(0, due.find_first_not_of(' '));
  const std::string xml = file_bytes("XRECHNG/4711.XML");
  EXPECT_NE(xml.find("<ram:DuePayableAmount>" + due + "</ram:DuePayableAmount>"), std::string::npos)
      << due;
  const std::string command = std::string("'") + KORVALIS_EINVOICE_VALIDATE + "' XRECHNG/4711.XML";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const int dunning = wait_showing("Mahnwesen:");
  ASSERT_GE(dunning, 0);
  const int box = wait_showing("XRECHNG/4711.XML", static_cast<std::size_t>(dunning));
  ASSERT_GT(box, dunning);
  EXPECT_EQ(wait_showing("fehlt", static_cast<std::size_t>(box)), -1)
      << app::testing::image_text(console.images_at_waits()[static_cast<std::size_t>(box)]);
}

// A number the journal or the e-invoice folder holds is asked about before the booking
// questions; with N or ESC nothing is booked, with J the issued file stays as it was.
TEST_F(EinvoiceBookingTest, ANumberBookedBeforeIsAskedAboutFirst) {
  console.type({"3", "n", "j", "n", " ", "0"});
  print_menu();
  const std::string issued = file_bytes("XRECHNG/4711.XML");
  const std::string journal = file_bytes("WG_RJ.DAT");
  ASSERT_FALSE(issued.empty());

  // Other lines under the same number.
  working_set().line(1) = invoice_line("A1", "5", "Stk", "Ordner", " ", "", "5.00", "25.00");
  for (const char* no : {"n", "\x1b"}) {
    console.type({"3", no, "0"});
    print_menu();
    EXPECT_EQ(file_bytes("WG_RJ.DAT"), journal);
  }
  const int asked = wait_showing("Die Rechnung Nr 4711 ist schon gebucht.");
  ASSERT_GE(asked, 0);
  EXPECT_NE(app::testing::image_text(console.images_at_waits()[static_cast<std::size_t>(asked)])
                .find("Trotzdem buchen (J/N)?"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(stock(), 10);

  // J: the booking questions follow; the journal gets the line, the file stays.
  console.type({"3", "j", "n", "j", "n", " ", "0"});
  print_menu();
  EXPECT_GT(file_bytes("WG_RJ.DAT").size(), journal.size());
  EXPECT_EQ(file_bytes("XRECHNG/4711.XML"), issued);
  EXPECT_GE(wait_showing("schon ausgestellt"), 0);

  // Only the e-invoice folder holds the number: asked all the same.
  std::filesystem::remove("WG_RJ.DAT");
  const std::size_t before = console.images_at_waits().size();
  console.type({"3", "n", "0"});
  print_menu();
  EXPECT_GE(wait_showing("ist schon gebucht.", before), 0);
  EXPECT_FALSE(std::filesystem::exists("WG_RJ.DAT"));
}

// "n" to the journal writes no e-invoice and says so; the duplicate writes it later.
TEST_F(EinvoiceBookingTest, ADeclinedJournalStepLeavesTheFileToTheDuplicate) {
  console.type({"3", "n", "n", "n", " ", "0"});
  print_menu();
  EXPECT_FALSE(std::filesystem::exists("XRECHNG/4711.XML"));
  EXPECT_GE(wait_showing("Ein Duplikat"), 0);
  console.type({"5", "3", " ", "0"});
  print_menu();
  EXPECT_TRUE(std::filesystem::exists("XRECHNG/4711.XML"));
  EXPECT_FALSE(std::filesystem::exists("WG_RJ.DAT"));
}

// The buyer's VAT identifier from the customer's remarks stands in the recipient block below
// the address; an installation in DM prints the documents as they always were.
TEST_F(EinvoiceBookingTest, TheBuyersVatIdInTheRecipientBlock) {
  vars::V_SET("ku_bem", 1, "USt-IdNr.: ATU12345678");
  const std::string line7 = blanks(10) + pad("USt-IdNr.: ATU12345678", 40) + blanks(40) + kNl;
  struct Case {
    const char* currency;
    bool shown;
  };
  for (const Case& c : {Case{"EUR", true}, Case{"DEM", false}}) {
    vars::V_SET("er_waehrung", 1, c.currency);
    runtime::SET_CURRENCY(c.currency);
    std::filesystem::remove("BELEG.TXT");
    ASSERT_TRUE(PRINT_DOCUMENT(PrintMode::kWithTotals, "RECHNUNG"));
    const std::string doc = file_bytes("BELEG.TXT");
    EXPECT_EQ(doc.find(line7) != std::string::npos, c.shown) << c.currency;
    // The window keeps its ten lines either way.
    EXPECT_NE(doc.find(blanks(10) + pad("80331 M\x81nchen", 40) + blanks(4)), std::string::npos);
  }
  // A typed address is no customer's.
  vars::V_SET("er_waehrung", 1, "EUR");
  runtime::SET_CURRENCY("EUR");
  vars::V_SET("r_kuid", 1, "");
  EXPECT_EQ(recipient_vat_id(), "");
}

// A tool's output (stdout and stderr); ok says whether it ended with status 0.
std::string tool_output(std::vector<std::string> argv, bool* ok = nullptr) {
  const std::string log = (std::filesystem::temp_directory_path() /
                           ("korvalis-tool-" + std::to_string(getpid()) + ".log")).string();
  if (argv[0].find('/') == std::string::npos) argv[0] = platform::testing::find_program(argv[0]);
  const int rc = platform::testing::run_program(argv, log);
  if (ok != nullptr) *ok = rc == 0;
  std::string out = platform::testing::read_file(log);
  std::filesystem::remove(log);
  return out;
}

// Hidden files of print runs ("." and "print-") left in the working directory.
std::vector<std::string> spool_files() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind(".print-", 0) == 0) names.push_back(e.path().filename());
  return names;
}

TEST_F(PrintingTest, TwentyOneLinesOnAPdfChannelAskNoPagePrompt) {
  print::state().channels[1].device = "SEITEN.PDF";
  const std::string a = invoice_line("A1", "2", "Stk", "Ordner", " ", "", "5.00", "10.00");
  for (int n = 1; n <= 21; ++n) working_set().line(n) = a;
  EXPECT_TRUE(PRINT_DOCUMENT(PrintMode::kWithTotals, "RECHNUNG"));
  EXPECT_TRUE(console.images_at_waits().empty());
  EXPECT_NE(tool_output({"pdfinfo", "SEITEN.PDF"}).find("Pages:           2"), std::string::npos);
}

// Invoices and credit notes printed on a PDF channel "RE_#.PDF" with the seller's e-invoice
// data complete: the PDF named after the number carries the XML written at booking.
class HybridInvoiceTest : public EinvoiceBookingTest {
 protected:
  void SetUp() override {
    EinvoiceBookingTest::SetUp();
    for (const char* t : {"pdfinfo", "pdfdetach", "pdftotext", "gs"})
      ASSERT_FALSE(platform::testing::find_program(t).empty()) << t << " is needed";
    print::state().channels[1].device = "RE_#.PDF";
    print::state().channels[1].driver = "";
  }

  // The embedded file's name and bytes (pdfdetach), empty when it has none.
  static std::pair<std::string, std::string> embedded(const std::string& pdf) {
    const std::string list = tool_output({"pdfdetach", "-list", pdf});
    const std::size_t at = list.find("1: ");
    if (at == std::string::npos) return {};
    const std::string name = list.substr(at + 3, list.find('\n', at) - at - 3);
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("korvalis-detach-" + std::to_string(getpid()))).string();
    tool_output({"pdfdetach", "-save", "1", "-o", out, pdf});
    std::string bytes = platform::testing::read_file(out);
    std::filesystem::remove(out);
    return {name, bytes};
  }
};

TEST_F(HybridInvoiceTest, InvoiceCreditNoteOfferAndDuplicate) {
  vars::V_SET("r_nr", 1, "R100");
  console.type({"3", "n", "j", "n", " ", "0"});
  print_menu();
  ASSERT_TRUE(std::filesystem::exists("XRECHNG/R100.XML"));
  const std::string xml = file_bytes("XRECHNG/R100.XML");
  // The fixture's data are complete for XRechnung: the XML names that profile (BT-24), and
  // so do the embedded file's name and the conformance level.
  ASSERT_NE(xml.find("<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung"),
            std::string::npos);
  const std::string file = "xrechnung.xml", level = "XRECHNUNG";
  EXPECT_EQ(embedded("RE_R100.PDF"), std::make_pair(file, xml));
  EXPECT_NE(tool_output({"pdfinfo", "RE_R100.PDF"}).find("Title:           Rechnung R100"),
            std::string::npos);
  const std::string xmp = tool_output({"pdfinfo", "-meta", "RE_R100.PDF"});
  for (const std::string& part : {std::string("pdfaid:part='3'"), std::string("pdfaid:conformance='B'"),
                                  "<fx:ConformanceLevel>" + level + "</fx:ConformanceLevel>",
                                  "<fx:DocumentFileName>" + file + "</fx:DocumentFileName>",
                                  std::string("<rdf:li>Muster GmbH</rdf:li>")})
    EXPECT_NE(xmp.find(part), std::string::npos) << part << "\n" << xmp;
  const std::string text = tool_output({"pdftotext", "-enc", "UTF-8", "RE_R100.PDF", "-"});
  EXPECT_NE(text.find("RECHNUNG NR. R100"), std::string::npos) << text;
  EXPECT_NE(text.find("Ordner"), std::string::npos) << text;
  EXPECT_EQ(spool_files(), std::vector<std::string>{});
  bool valid = false;
  const std::string extracted = (std::filesystem::temp_directory_path() /
                                 ("korvalis-r100-" + std::to_string(getpid()) + ".xml")).string();
  tool_output({"pdfdetach", "-save", "1", "-o", extracted, "RE_R100.PDF"});
  const std::string verdict = tool_output({KORVALIS_EINVOICE_VALIDATE, extracted}, &valid);
  std::filesystem::remove(extracted);
  EXPECT_TRUE(valid) << verdict;

  // The duplicate: a copy beside it with the same e-invoice; the first PDF stays.
  const std::string first = file_bytes("RE_R100.PDF");
  console.type({"5", "3", " ", "0"});
  print_menu();
  EXPECT_EQ(file_bytes("RE_R100.PDF"), first);
  EXPECT_EQ(embedded("RE_R100-D1.PDF"), std::make_pair(file, xml));
  EXPECT_NE(tool_output({"pdftotext", "RE_R100-D1.PDF", "-"}).find("RECHNUNGSDUPLIKAT NR. R100"),
            std::string::npos);

  // An offer stays plain, under a name of its own.
  console.type({"1", "1", "0"});
  print_menu();
  EXPECT_EQ(embedded("RE_R100-A.PDF"), (std::pair<std::string, std::string>{}));
  EXPECT_NE(tool_output({"pdftotext", "RE_R100-A.PDF", "-"}).find("ANGEBOT NR. R100"),
            std::string::npos);

  // A credit note carries a credit note (type code 381).
  vars::V_SET("r_nr", 1, "G5");
  console.type({"4", "n", "j", "n", " ", "0"});
  print_menu();
  const auto [name, credit] = embedded("RE_G5.PDF");
  EXPECT_EQ(name, file);
  EXPECT_EQ(credit, file_bytes("XRECHNG/G5.XML"));
  EXPECT_NE(credit.find("<ram:TypeCode>381</ram:TypeCode>"), std::string::npos);
  EXPECT_NE(tool_output({"pdfinfo", "RE_G5.PDF"}).find("Title:           Gutschrift G5"),
            std::string::npos);
  EXPECT_EQ(spool_files(), std::vector<std::string>{});
  EXPECT_EQ(console.keys_left(), 0u);
}

}  // namespace
}  // namespace app::invoices
