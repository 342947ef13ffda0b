// E-invoices of bookings made from the invoice working set: the figures are the printed
// ones, issued files never change, and what the documents carry besides their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/einvoice/amounts.h"
#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/validator_testing.h"
#include "app/invoices/booking_run.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/invoice_testing.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/numbers.h"
#include "vars/vars.h"

namespace app::einvoice {
namespace {

using app::testing::file_bytes;
using invoices::BookAs;
using testing::element_texts;
using testing::validate;

// One line of the line table as typed; the sum is computed as the line editor does.
struct Row {
  std::string qty, unit, text, key, discount, price;
};

// A settlement VAT breakdown of a written file.
struct Breakdown {
  std::string basis, vat;
};

std::vector<Breakdown> breakdowns(const std::string& xml) {
  const std::string settlement = xml.substr(xml.find("<ram:ApplicableHeaderTradeSettlement>"));
  std::vector<Breakdown> out;
  for (const std::string& tax : element_texts(settlement, "ram:ApplicableTradeTax"))
    out.push_back({element_texts(tax, "ram:BasisAmount").at(0),
                   element_texts(tax, "ram:CalculatedAmount").at(0)});
  return out;
}

std::string first(const std::string& xml, std::string_view tag) {
  const std::vector<std::string> v = element_texts(xml, tag);
  return v.empty() ? std::string() : v[0];
}

bool has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class EinvoiceBooking : public invoices::testing::InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    LOAD_SELLER_DATA();
    complete_seller();
    customer_invoice();
  }

  static void complete_seller() {
    vars::V_SET("er_name", 1, "Muster GmbH");
    vars::V_SET("er_strasse", 1, "Lindenweg 4");
    vars::V_SET("er_plz", 1, "10115");
    vars::V_SET("er_ort", 1, "Berlin");
    vars::V_SET("er_ustid", 1, "DE123456789");
    vars::V_SET("er_kontakt", 1, "Erika Muster");
    vars::V_SET("er_telefon", 1, "030 1234567");
    vars::V_SET("er_email", 1, "rechnung@muster.de");
    vars::V_SET("er_iban", 1, "DE89 3704 0044 0532 0130 00");
    vars::V_SET("er_bed", 1, "Zahlbar sofort ohne Abzug.");
  }

  // A customer invoice of type 1 with two priced lines and a text line below the first, to
  // customer 1001 of the customer file.
  void customer_invoice() {
    vars::V_SET("r_nr", 1, "R/17");
    vars::V_SET("r_datum", 1, "24.12.26");
    const char* adr[] = {"Meier KG", "Hauptstr. 1", "D-80331 M\x81nchen", "", "", ""};
    for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, adr[k - 1]);
    vars::V_SET("ku_id", 1, "1001");
    vars::V_SET("r_kuid", 1, "1001");
    vars::V_SET("ku_tel", 2, "Fax 089 123, info@meier.de");
    vars::V_SET("ku_bem", 2, "Leitweg-ID: 991-12345-67");
    vars::V_SET("ku_such", 1, "MEIER");
    recfiles::XSAM& customers = xsam_file(kCustomerFile);
    customers.ADDREC();
    ASSERT_EQ(customers.error_code(), 0);
    invoices::working_set().type = invoices::kNetInvoice;
    set_lines({{"2", "Stk", "Ordner", "", "10", "10.00"},
               {"", "", "blau, A4", "", "", ""},
               {"", "h", "Beratung", "1", "", "50.00"}});
  }

  static void set_lines(const std::vector<Row>& rows) {
    invoices::WorkingSet& ws = invoices::working_set();
    ws.lines.fill(invoices::empty_line());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string& l = ws.lines[i];
      const Row& r = rows[i];
      auto right = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
      invoices::set_field_text(l, invoices::kQuantityField, right(r.qty, 5));
      invoices::set_field_text(l, invoices::kUnitField, r.unit);
      invoices::set_field_text(l, invoices::kTextField, r.text);
      invoices::set_field_text(l, invoices::kVatKeyField, r.key);
      invoices::set_field_text(l, invoices::kDiscountField, right(r.discount, 2));
      invoices::set_field_text(l, invoices::kPriceField, right(r.price, 9));
      invoices::LINE_SUM(static_cast<int>(i + 1));
    }
  }

  static Document document(BookAs as = BookAs::kInvoice) {
    return document_from_booking(invoices::einvoice_booking(as, invoices::booking_amounts()));
  }
  static std::string issue(BookAs as = BookAs::kInvoice, bool duplicate = false) {
    return invoices::WRITE_BOOKED_EINVOICE(as, invoices::booking_amounts(), duplicate);
  }
  static std::string path() { return "XRECHNG/" + file_name_for(vars::V_GET("r_nr", 1)); }
};

TEST_F(EinvoiceBooking, SellerDataFileDefaultsAndRoundTrip) {
  LOAD_SELLER_DATA();
  EXPECT_EQ(vars::V_GET("er_land", 1), "DE");
  EXPECT_EQ(vars::V_GET("er_kat2", 1), "G ");
  EXPECT_EQ(vars::V_GET("er_aktiv", 1), "J");
  complete_seller();
  vars::V_SET("er_kat2", 1, "AE");
  SAVE_SELLER_DATA();
  const std::string want =
      "KORV+ E-Rechnung\r\nMuster GmbH\r\nLindenweg 4\r\n10115\r\nBerlin\r\nDE\r\n"
      "DE123456789\r\n\r\nErika Muster\r\n030 1234567\r\nrechnung@muster.de\r\n"
      "DE89 3704 0044 0532 0130 00\r\n\r\n\r\nEUR\r\nAE\r\nSteuerfreie Ausfuhrlieferung\r\nE\r\n"
      "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gem\x84\xE1 \x15 19 UStG\r\n"
      "Zahlbar sofort ohne Abzug.\r\nXRECHNG\r\nJ\r\n";
  EXPECT_EQ(file_bytes("2_EREC.DAT"), want);

  vars::V_SET("er_name", 1, "anders");
  LOAD_SELLER_DATA();
  EXPECT_EQ(vars::V_GET("er_name", 1).substr(0, 11), "Muster GmbH");
  EXPECT_EQ(vars::V_GET("er_kat2", 1), "AE");
}

TEST_F(EinvoiceBooking, WrongValuesAreNamed) {
  struct Case {
    const char* field;
    const char* value;
    bool wrong;
  };
  const Case cases[] = {
      {"er_iban", "DE89 3704 0044 0532 0130 00", false}, {"er_iban", "DE89 3704 0044 0532 0130 01", true},
      {"er_ustid", "12345", true},   {"er_email", "keine", true},  {"er_land", "XY", true},
      {"er_waehrung", "DM", true},   {"er_waehrung", "DEM", false}, {"er_kat2", "S", true},
      {"er_kat2", "K", false},       {"er_kat2", "AE", false},     {"er_kat3", "K", true},
      {"er_kat3", "E", false},       {"er_aktiv", "X", true},
      {"er_iban", "", false},  // empty is missing, not wrong
  };
  for (const Case& c : cases)
    EXPECT_EQ(!seller_value_problem(c.field, c.value).empty(), c.wrong) << c.field << " " << c.value;
}

// Choosing K or AE for VAT key 2 in the seller mask proposes the reason the law gives; a
// category left as it was keeps the reason typed.
TEST_F(EinvoiceBooking, TheSellerMaskProposesTheReasonOfANewCategory) {
  const std::string clear = "\x19", enter = "\r";
  // Through the fields before the category of VAT key 2, a key at a time.
  auto type_to_category = [&] {
    for (int i = 0; i < 14; ++i) console.type({enter});
  };
  struct Case {
    const char* typed;  // the category typed, or nothing
    const char* reason;
  };
  vars::V_SET("er_grund2", 1, "eigener Text");
  for (const Case& c : {Case{"K", "Steuerfreie innergemeinschaftliche Lieferung"},
                        Case{"AE", "Steuerschuldnerschaft des Leistungsempf\x84ngers"},
                        Case{nullptr, "Steuerschuldnerschaft des Leistungsempf\x84ngers"}}) {
    if (c.typed == nullptr) vars::V_SET("er_grund2", 1, "Steuerschuldnerschaft des Leistungsempf\x84ngers");
    type_to_category();
    if (c.typed != nullptr) {
      console.type({clear});
      for (const char* k = c.typed; *k != 0; ++k) console.type({std::string(1, *k)});
    }
    console.type({enter, esc()});
    seller_data_menu();
    EXPECT_EQ(vars::V_GET("er_grund2", 1).substr(0, std::string(c.reason).size()), c.reason)
        << (c.typed != nullptr ? c.typed : "unchanged");
  }
  // Unchanged: a reason typed over the proposal stays.
  vars::V_SET("er_grund2", 1, "eigener Text");
  type_to_category();
  console.type({enter, esc()});
  seller_data_menu();
  EXPECT_EQ(vars::V_GET("er_grund2", 1).substr(0, 12), "eigener Text");
  EXPECT_EQ(vars::V_GET("er_kat2", 1), "AE");
}

TEST_F(EinvoiceBooking, DocumentFromTheWorkingSet) {
  vars::V_SET("r_text", 1, "Ihr Auftrag vom 1.12.");
  vars::V_SET("r_text", 3, "Leistung gem\x84\xE1 Vertrag");
  vars::V_SET("r_kommentar", 1, "intern: Kunde zahlt spaet");
  vars::V_SET("st_tex", 2, "Vielen Dank!");
  vars::V_SET("r_tex1", 1, "2");
  vars::V_SET("r_tex2", 1, "0");
  vars::V_SET("r_bestellnr", 1, "PO-4711");
  const Document d = document();
  EXPECT_EQ(d.number, "R/17");
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20261224);
  EXPECT_EQ(d.buyer.name, "Meier KG");
  EXPECT_EQ(d.buyer.address.city, "München");
  EXPECT_EQ(d.buyer.email, "info@meier.de");
  EXPECT_EQ(d.buyer.reference, "991-12345-67");
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].description, "blau, A4");
  EXPECT_EQ(d.lines[0].quantity, 2);
  EXPECT_EQ(d.lines[0].sum, 18.00);
  EXPECT_EQ(d.lines[1].quantity, 1);  // an empty quantity counts once
  EXPECT_EQ(d.lines[1].unit_code, "HUR");
  EXPECT_EQ(d.lines[1].vat_key, 1);
  EXPECT_EQ(d.payment_terms, "Zahlbar sofort ohne Abzug.");
  // The texts above the lines and the closing text are notes; the comment stays inside.
  EXPECT_EQ(d.notes, (std::vector<std::string>{"Ihr Auftrag vom 1.12.", "Leistung gemäß Vertrag",
                                               "Vielen Dank!"}));
  EXPECT_EQ(d.order_reference, "PO-4711");
  // The printed figures: 18.00 at 19 % and 50.00 at 7 %.
  EXPECT_EQ(d.printed[0].base, 18.00);
  EXPECT_EQ(d.printed[0].vat, 3.42);
  EXPECT_EQ(d.printed[1].vat, 3.50);
  EXPECT_EQ(d.printed_due, 74.92);
  EXPECT_TRUE(missing_data(d).en16931.empty());
  EXPECT_TRUE(missing_data(d).xrechnung.empty());

  // A customer number that is not the loaded record's: the booking says "Direktfakturierung",
  // so the customer's remarks are not the buyer's.
  vars::V_SET("r_kuid", 1, "1002");
  const Document typed = document();
  EXPECT_EQ(typed.buyer.reference, "R/17");
  EXPECT_EQ(typed.buyer.email, "");
}

// The e-invoice reads the invoice, the master data and the customer only from what the
// booking hands it: variables changed after the booking gathered its data change nothing.
TEST_F(EinvoiceBooking, TheDocumentComesFromTheBookingAloneNotFromTheVariables) {
  vars::V_SET("r_text", 1, "Ihr Auftrag vom 1.12.");
  vars::V_SET("st_tex", 2, "Vielen Dank!");
  vars::V_SET("r_tex1", 1, "2");
  vars::V_SET("r_zbe", 1, "3");
  vars::V_SET("st_bed", 3, "14 Tage netto");
  vars::V_SET("r_rabatt", 1, "3");
  const Booking booking = invoices::einvoice_booking(BookAs::kInvoice, invoices::booking_amounts());
  vars::V_SET("r_nr", 1, "X/1");
  vars::V_SET("r_datum", 1, "01.02.27");
  vars::V_SET("r_leistung", 1, "05.01.27");
  vars::V_SET("r_adr", 1, "Anders AG");
  vars::V_SET("r_text", 1, "Neu");
  vars::V_SET("st_tex", 2, "Anderer Text");
  vars::V_SET("st_bed", 3, "Sofort");
  vars::V_SET("r_rabatt", 1, "9");
  vars::V_SET("st_mwst", 1, "0");
  vars::V_SET("ku_id", 1, "2002");
  vars::V_SET("ku_tel", 2, "");
  vars::V_SET("ku_bem", 2, "");
  const Document d = document_from_booking(booking);
  EXPECT_EQ(d.number, "R/17");
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20261224);
  EXPECT_EQ(d.delivery.year * 10000 + d.delivery.month * 100 + d.delivery.day, 20261224);
  EXPECT_EQ(d.buyer.name, "Meier KG");
  EXPECT_EQ(d.buyer.email, "info@meier.de");
  EXPECT_EQ(d.buyer.reference, "991-12345-67");
  EXPECT_EQ(d.notes, (std::vector<std::string>{"Ihr Auftrag vom 1.12.", "Vielen Dank!"}));
  EXPECT_EQ(d.payment_terms, "14 Tage netto");
  EXPECT_EQ(d.discount_percent, 3);
  EXPECT_EQ(d.categories[0].rate, 19);
  EXPECT_EQ(d.categories[0].code, "S");
  // The file takes the booking's number too.
  const std::string box = WRITE_EINVOICE(booking, Issue::kBooking);
  EXPECT_TRUE(has(box, "geschrieben")) << box;
  EXPECT_TRUE(std::filesystem::exists("XRECHNG/" + file_name_for("R/17")));
  EXPECT_FALSE(std::filesystem::exists("XRECHNG/" + file_name_for("X/1")));
}

// The time of supply from the header field: a date, a period, or blank for the invoice date.
TEST_F(EinvoiceBooking, TimeOfSupply) {
  struct Case {
    const char* field;
    Date delivery, start, end;
  };
  const Case cases[] = {
      {"", {2026, 12, 24}, {}, {}},
      {"20.12.26", {2026, 12, 20}, {}, {}},
      {"01.12.26-31.12.26", {}, {2026, 12, 1}, {2026, 12, 31}},
      {"bald", {2026, 12, 24}, {}, {}},
      {"01.12.26-31.13.26", {2026, 12, 24}, {}, {}},
  };
  for (const Case& c : cases) {
    vars::V_SET("r_leistung", 1, c.field);
    const Document d = document();
    auto same = [](const Date& a, const Date& b) {
      return a.year == b.year && a.month == b.month && a.day == b.day;
    };
    EXPECT_TRUE(same(d.delivery, c.delivery)) << c.field;
    EXPECT_TRUE(same(d.period_start, c.start)) << c.field;
    EXPECT_TRUE(same(d.period_end, c.end)) << c.field;
  }
}

// What a booking lacks for any e-invoice, by the settings of the VAT keys its lines use.
TEST_F(EinvoiceBooking, MissingDataOfTheVatKeysInUse) {
  struct Case {
    const char* name;
    const char* key;       // VAT key of the second priced line
    const char* category;  // er_kat2
    const char* reason;    // er_grund2
    const char* vat_id;    // er_ustid
    const char* tax_number;
    const char* remark;    // the customer's remark line 1
    std::vector<std::string> missing;
  };
  const std::string buyer_id = "USt-IdNr. des Empf\x84ngers";
  const Case cases[] = {
      {"export", "2", "G", "Steuerfreie Ausfuhrlieferung", "DE123456789", "", "", {}},
      {"no reason", "2", "E", "", "DE123456789", "", "", {"Befreiungsgrund"}},
      {"key 2 unused", "1", "", "", "DE123456789", "", "", {}},
      {"key 2 without category", "2", "", "", "DE123456789", "", "", {"Kategorie der MwSt"}},
      {"no country prefix", "1", "G", "x", "XX123456789", "", "", {"USt-IdNr."}},
      {"export without VAT id", "2", "G", "x", "", "30/123/45678", "", {"USt-IdNr."}},
      // Named once, although neither identifier is there.
      {"export without any id", "2", "G", "x", "", "", "", {"USt-IdNr."}},
      {"no id at all", "1", "G", "x", "", "", "", {"USt-IdNr. oder Steuernummer"}},
      {"intra-community", "2", "K", "x", "DE123456789", "", "USt-IdNr.: ATU12345678", {}},
      {"intra-community, no buyer id", "2", "K", "x", "DE123456789", "", "", {buyer_id}},
      {"intra-community, no ids", "2", "K", "x", "", "30/123/45678", "", {"USt-IdNr.", buyer_id}},
      {"reverse charge", "2", "AE", "x", "", "30/123/45678", "USt-IdNr.: ATU12345678", {}},
      {"reverse charge, no buyer id", "2", "AE", "x", "DE123456789", "", "", {buyer_id}},
  };
  for (const Case& c : cases) {
    set_lines({{"2", "Stk", "Ordner", "", "10", "10.00"}, {"", "h", "Beratung", c.key, "", "50.00"}});
    vars::V_SET("er_kat2", 1, c.category);
    vars::V_SET("er_grund2", 1, c.reason);
    vars::V_SET("er_ustid", 1, c.vat_id);
    vars::V_SET("er_stnr", 1, c.tax_number);
    vars::V_SET("ku_bem", 1, c.remark);
    EXPECT_EQ(missing_data(document()).en16931, c.missing) << c.name;
  }
  // The identifiers go into the file without the blanks typed.
  vars::V_SET("er_ustid", 1, "de 123 456 789");
  vars::V_SET("ku_bem", 1, "USt-IdNr.: atu12345678");
  EXPECT_EQ(document().seller.vat_id, "DE123456789");
  EXPECT_EQ(document().buyer.vat_id, "ATU12345678");
  // An intra-community supply needs to know where the goods went.
  vars::V_SET("er_kat2", 1, "K");
  vars::V_SET("r_adr", 3, "");
  EXPECT_EQ(missing_data(document()).en16931,
            std::vector<std::string>{"PLZ / Ort des Empf\x84ngers"});
}

// The file states the printed figures: per category the printed base and VAT (which the
// journal also holds), the printed amount due, and at most a cent per category of rounding;
// and the official rules accept it.
TEST_F(EinvoiceBooking, TheFileStatesThePrintedFigures) {
  struct Case {
    const char* name;
    int type;
    const char* discount;
    const char* part_payment;
    std::vector<Row> rows;
    std::vector<Breakdown> printed;  // worked by hand from the printing rules
    const char* due;
  };
  auto repeated = [](int n, Row r) { return std::vector<Row>(static_cast<std::size_t>(n), r); };
  const Row gross199{"", "Stk", "Brot", "", "", "1.99"};
  std::vector<Row> net_rows = {{"3", "Stk", "Ordner", "", "10", "12.50"},
                               {"2", "Stk", "Drucker", "", "", "99.90"},
                               {"5", "kg", "Kaffee", "1", "5", "4.20"},
                               {"", "Stk", "Buch", "1", "", "34.41"},
                               {"7", "Stk", "Stifte", "", "", "3.04"}};
  const Case cases[] = {
      // 19.90 gross: 19 % of it are 3.1773 (printed 3.18), the base 16.72.
      {"10 lines at 1.99", 2, "", "", repeated(10, gross199), {{"16.72", "3.18"}}, "19.90"},
      {"25 lines at 1.99", 2, "", "", repeated(25, gross199), {{"41.81", "7.94"}}, "49.75"},
      {"20 lines at 4.04", 2, "", "", repeated(20, {"", "Stk", "Milch", "", "", "4.04"}),
       {{"67.90", "12.90"}}, "80.80"},
      {"100 lines", 2, "", "", repeated(100, gross199), {{"167.23", "31.77"}}, "199.00"},
      // Sums 254.83 at 19 % and 54.36 at 7 %; discount 9.28 printed; bases 247.1851 and
      // 52.7292, VAT 46.9652 and 3.6910; 309.19 - 9.28 + 46.97 + 3.69 = 350.57 less 100.00.
      // The bases add up to 299.92, the subtotal less discount to 299.91.
      {"net, two rates, discounts, part payment", 1, "3", "100.00", net_rows,
       {{"247.19", "46.97"}, {"52.73", "3.69"}}, "250.57"},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) {
    vars::V_SET("r_nr", 1, "T" + std::to_string(files.size() + 1));
    vars::V_SET("r_rabatt", 1, c.discount);
    vars::V_SET("r_abschlag", 1, c.part_payment);
    invoices::working_set().type = static_cast<std::int16_t>(c.type);
    set_lines(c.rows);
    console.type({"j"});
    invoices::BookingRun run;
    ASSERT_TRUE(invoices::BOOK_JOURNAL(BookAs::kInvoice, invoices::booking_amounts(), run)) << c.name;
    const std::string box = issue();
    ASSERT_TRUE(has(box, "geschrieben.\\")) << c.name << "\n" << box;  // as XRechnung
    const std::string xml = file_bytes(path());
    const std::vector<Breakdown> got = breakdowns(xml);
    ASSERT_EQ(got.size(), c.printed.size()) << c.name;
    const openitems::JournalLine journal = openitems::read_journal().back();
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].basis, c.printed[k].basis) << c.name;
      EXPECT_EQ(got[k].vat, c.printed[k].vat) << c.name;
      EXPECT_EQ(runtime::fixed_text(journal.vat[k], 2), c.printed[k].vat) << c.name;
    }
    EXPECT_EQ(first(xml, "ram:DuePayableAmount"), c.due) << c.name;
    const std::string rounding = first(xml, "ram:RoundingAmount");
    EXPECT_LE(std::fabs(runtime::TEXT_TO_REAL(rounding)), 0.01 * static_cast<double>(got.size()))
        << c.name;
    files.push_back(path());
  }
  std::string out;
  EXPECT_EQ(validate(files, false, out), 0) << out;
}

// The line nets of a gross invoice add up to the category's line total and stay within a
// cent of their own net amounts.
TEST_F(EinvoiceBooking, GrossLineNetsSpreadTheCentsOverTheLines) {
  invoices::working_set().type = invoices::kGrossInvoice;
  set_lines({{"", "Stk", "a", "", "", "4.04"}, {"", "Stk", "b", "", "", "4.04"},
             {"", "Stk", "c", "", "", "4.04"}, {"3", "Stk", "d", "", "", "1.99"},
             {"", "Stk", "e", "", "", "-1.00"}});
  const Document d = document();
  const Totals t = compute_totals(d);
  double sum = 0;
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const double own = d.lines[i].sum / 1.19;
    EXPECT_LE(std::fabs(t.lines[i].net_amount - own), 0.01) << i;
    sum += t.lines[i].net_amount;
  }
  // 12.12 + 5.97 - 1.00 = 17.09 gross, 2.73 VAT printed: 14.36 net.
  EXPECT_DOUBLE_EQ(runtime::ROUND2(sum), 14.36);
  EXPECT_DOUBLE_EQ(t.categories.at(0).line_total, 14.36);
  EXPECT_DOUBLE_EQ(t.rounding, 0);
}

TEST_F(EinvoiceBooking, ALineWhoseSumDoesNotFitGivesNoFile) {
  set_lines({{"2", "Stk", "Ordner", "", "", "10.00"},
             {"100", "Stk", "Gold", "", "", "99999.99"},
             {"1", "Stk", "Gratis", "", "", ""}});
  ASSERT_EQ(invoices::field_text(invoices::working_set().line(2), invoices::kSumField), "     0.00");
  const std::string box = issue();
  EXPECT_TRUE(has(box, "Keine E-Rechnung")) << box;
  EXPECT_TRUE(has(box, "Posten:\\ 2\\")) << box;
  EXPECT_FALSE(std::filesystem::exists(path()));

  // A line that is 0.00 by its own figures is fine.
  set_lines({{"2", "Stk", "Ordner", "", "", "10.00"}, {"1", "Stk", "Muster", "", "", "0.00"}});
  EXPECT_TRUE(has(issue(), "geschrieben"));
}

// A line with a quantity and a unit stands on its own at price 0; a text alone describes
// the line above.
TEST_F(EinvoiceBooking, PricelessLines) {
  struct Case {
    Row row;
    std::size_t lines;      // priced lines of the document
    const char* described;  // description of the first line
  };
  const Case cases[] = {
      {{"2", "Stk", "Beilage", "", "", ""}, 2, ""},
      {{"", "", "Beilage", "", "", ""}, 1, "Beilage"},
      {{"2", "", "Beilage", "", "", ""}, 1, "Beilage"},
      {{"", "Stk", "Beilage", "", "", ""}, 1, "Beilage"},
  };
  for (const Case& c : cases) {
    set_lines({{"1", "Stk", "Ordner", "", "", "10.00"}, c.row});
    const Document d = document();
    ASSERT_EQ(d.lines.size(), c.lines) << c.row.qty << c.row.unit;
    EXPECT_EQ(d.lines[0].description, c.described);
    if (c.lines == 2) {
      EXPECT_EQ(d.lines[1].name, "Beilage");
      EXPECT_EQ(d.lines[1].price, 0);
      EXPECT_EQ(d.lines[1].quantity, 2);
    }
  }
  set_lines({{"1", "Stk", "Ordner", "", "", "10.00"}, {"2", "Stk", "Beilage", "", "", ""}});
  EXPECT_TRUE(has(issue(), "geschrieben"));
  std::string out;
  EXPECT_EQ(validate({path()}, false, out), 0) << out;
}

// Once written, a file never changes; each number has a file of its own.
TEST_F(EinvoiceBooking, IssuedFilesNeverChange) {
  EXPECT_TRUE(has(issue(), "geschrieben"));
  const std::string issued = file_bytes(path());
  ASSERT_FALSE(issued.empty());

  // The same invoice again, as a duplicate or a booking: the same bytes, left as they are.
  EXPECT_TRUE(has(issue(BookAs::kInvoice, true), "unver\x84ndert")) << issue(BookAs::kInvoice, true);
  EXPECT_EQ(file_bytes(path()), issued);

  // Changed lines: the issued file stays; the box says why.
  set_lines({{"3", "Stk", "Ordner", "", "", "10.00"}});
  const std::string duplicate = issue(BookAs::kInvoice, true);
  EXPECT_TRUE(has(duplicate, "weicht von der")) << duplicate;
  EXPECT_EQ(file_bytes(path()), issued);
  const std::string booking = issue();
  EXPECT_TRUE(has(booking, "schon ausgestellt")) << booking;
  EXPECT_EQ(file_bytes(path()), issued);

  // Numbers that differ only in their odd characters or their case.
  for (const char* number : {"R/1", "R_1", "r_1"}) {
    vars::V_SET("r_nr", 1, number);
    EXPECT_TRUE(has(issue(), "geschrieben")) << number;
    EXPECT_TRUE(EINVOICE_ISSUED(number));
  }
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("XRECHNG")) {
    std::string n = e.path().filename().string();
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    names.insert(n);
  }
  EXPECT_EQ(names.size(), 4u);  // R/17 and the three
  EXPECT_FALSE(EINVOICE_ISSUED("R/2"));
}

TEST_F(EinvoiceBooking, ACreditNoteAsksNobodyToPayAndNamesTheInvoice) {
  // The journal holds invoice R100 of 03.12.26.
  openitems::JournalLine booked;
  booked.marker = openitems::kInvoiceMarker;
  booked.number = "R100";
  booked.date = "03.12.26";
  booked.document = "RECHNUNG R100";
  openitems::append_journal_line(booked);
  vars::V_SET("r_nr", 1, "G-7");
  vars::V_SET("r_text", 2, "Gutschrift zu Rechnung R100, vom 03.12.26");
  const std::string box = issue(BookAs::kCreditNote);
  EXPECT_TRUE(has(box, "geschrieben.\\")) << box;
  EXPECT_FALSE(has(box, "Bezug")) << box;
  const std::string xml = file_bytes(path());
  EXPECT_EQ(first(xml, "ram:TypeCode"), "381");
  const std::string reference = first(xml, "ram:InvoiceReferencedDocument");
  EXPECT_EQ(first(reference, "ram:IssuerAssignedID"), "R100");
  EXPECT_EQ(first(reference, "qdt:DateTimeString"), "20261203");
  const std::string means = first(xml, "ram:SpecifiedTradeSettlementPaymentMeans");
  EXPECT_EQ(first(means, "ram:TypeCode"), "1");
  EXPECT_EQ(first(means, "ram:Information"), "Erstattung der Gutschrift");
  EXPECT_FALSE(has(xml, "IBANID"));
  EXPECT_FALSE(has(xml, "Zahlbar"));
  EXPECT_FALSE(has(xml, "SpecifiedTradePaymentTerms"));
  std::string out;
  EXPECT_EQ(validate({path()}, false, out), 0) << out;

  // Without a reference the file is written and the box says what is missing.
  vars::V_SET("r_nr", 1, "G-8");
  vars::V_SET("r_text", 2, "Gutschrift");
  const std::string unreferenced = issue(BookAs::kCreditNote);
  EXPECT_TRUE(has(unreferenced, "Bezug fehlt")) << unreferenced;
  EXPECT_TRUE(std::filesystem::exists(path()));
  EXPECT_FALSE(has(file_bytes(path()), "InvoiceReferencedDocument"));
}

// Notes, the order number, the time of supply and the remittance information in the file.
TEST_F(EinvoiceBooking, HeaderTextsOrderAndTimeOfSupplyInTheFile) {
  vars::V_SET("r_text", 1, "Lieferung frei Haus");
  vars::V_SET("r_text", 4, "Bitte angeben: <Projekt & Co>");
  vars::V_SET("r_bestellnr", 1, "BE-2026-77");
  vars::V_SET("r_leistung", 1, "01.12.26-31.12.26");
  vars::V_SET("r_nr", 1, "P1");
  ASSERT_TRUE(has(issue(), "geschrieben"));
  const std::string period = file_bytes(path());
  EXPECT_EQ(element_texts(period, "ram:Content"),
            (std::vector<std::string>{"Lieferung frei Haus", "Bitte angeben: &lt;Projekt &amp; Co&gt;"}));
  EXPECT_EQ(first(first(period, "ram:BuyerOrderReferencedDocument"), "ram:IssuerAssignedID"),
            "BE-2026-77");
  const std::string billing = first(period, "ram:BillingSpecifiedPeriod");
  EXPECT_EQ(first(first(billing, "ram:StartDateTime"), "udt:DateTimeString"), "20261201");
  EXPECT_EQ(first(first(billing, "ram:EndDateTime"), "udt:DateTimeString"), "20261231");
  EXPECT_FALSE(has(period, "ActualDeliverySupplyChainEvent"));
  EXPECT_EQ(first(period, "ram:PaymentReference"), "P1");

  vars::V_SET("r_leistung", 1, "");
  vars::V_SET("r_bestellnr", 1, "");
  vars::V_SET("r_nr", 1, "P2");
  ASSERT_TRUE(has(issue(), "geschrieben"));
  const std::string dated = file_bytes(path());
  EXPECT_EQ(first(first(dated, "ram:OccurrenceDateTime"), "udt:DateTimeString"), "20261224");
  EXPECT_FALSE(has(dated, "BillingSpecifiedPeriod"));
  EXPECT_FALSE(has(dated, "BuyerOrderReferencedDocument"));
  std::string out;
  EXPECT_EQ(validate({"XRECHNG/P1.XML", "XRECHNG/P2.XML"}, false, out), 0) << out;
}

TEST_F(EinvoiceBooking, IntraCommunitySupplyAndReverseCharge) {
  const char* adr[] = {"Wiener Handel GmbH", "z. Hd. Frau Maier", "Ring 3", "A-1010 Wien", "", ""};
  for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, adr[k - 1]);
  vars::V_SET("ku_bem", 1, "USt-IdNr.: ATU12345678");
  vars::V_SET("ku_tel", 2, "office@wiener.at");
  set_lines({{"2", "Stk", "Maschine", "2", "", "500.00"}});
  std::vector<std::string> files;
  for (const char* category : {"K", "AE"}) {
    vars::V_SET("er_kat2", 1, category);
    vars::V_SET("er_grund2", 1, std::string(category) == "K"
                                    ? "Steuerfreie innergemeinschaftliche Lieferung"
                                    : "Steuerschuldnerschaft des Leistungsempf\x84ngers");
    vars::V_SET("r_nr", 1, std::string("EU-") + category);
    ASSERT_TRUE(has(issue(), "geschrieben")) << category;
    const std::string xml = file_bytes(path());
    EXPECT_TRUE(has(first(xml, "ram:BuyerTradeParty"), "<ram:ID schemeID=\"VA\">ATU12345678</ram:ID>"));
    EXPECT_EQ(first(xml, "ram:CategoryCode"), category);
    const std::string ship_to = first(xml, "ram:ShipToTradeParty");
    EXPECT_EQ(ship_to.empty(), std::string(category) != "K") << category;
    if (!ship_to.empty()) {
      EXPECT_EQ(first(ship_to, "ram:CountryID"), "AT");
      EXPECT_EQ(first(ship_to, "ram:PostcodeCode"), "1010");
      EXPECT_EQ(first(ship_to, "ram:CityName"), "Wien");
    }
    files.push_back(path());
  }
  std::string out;
  EXPECT_EQ(validate(files, false, out), 0) << out;

  // Without the buyer's identifier: no file, and the box names it.
  vars::V_SET("ku_bem", 1, "");
  vars::V_SET("er_kat2", 1, "K");
  vars::V_SET("r_nr", 1, "EU-2");
  const std::string box = issue();
  EXPECT_TRUE(has(box, "USt-IdNr. des Empf\x84ngers")) << box;
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(EinvoiceBooking, BoxesOfTheBookingSteps) {
  // DM amounts give no file.
  vars::V_SET("er_waehrung", 1, "DEM");
  const std::string dem = issue();
  EXPECT_TRUE(has(dem, "DEM")) << dem;
  EXPECT_FALSE(std::filesystem::exists(path()));
  vars::V_SET("er_waehrung", 1, "EUR");

  // Units the table does not know are named; the file counts them as C62.
  set_lines({{"2", "Dose", "Farbe", "", "", "10.00"}, {"3", "Stck", "Pinsel", "", "", "2.00"},
             {"1", "Dose", "Lack", "", "", "5.00"}});
  const std::string units = issue();
  EXPECT_TRUE(has(units, "Einheit unbekannt, als C62 (Eins):\\ Dose\\")) << units;
  const std::string xml = file_bytes(path());
  EXPECT_TRUE(has(xml, "unitCode=\"C62\""));
  EXPECT_TRUE(has(xml, "unitCode=\"H87\""));

  // Nothing is written while e-invoices are off, and nothing shown.
  vars::V_SET("er_aktiv", 1, "N");
  vars::V_SET("r_nr", 1, "AUS");
  EXPECT_EQ(issue(), "");
  EXPECT_EQ(EINVOICE_NOT_BOOKED(), "");
  EXPECT_FALSE(std::filesystem::exists(path()));
  vars::V_SET("er_aktiv", 1, "J");
  EXPECT_TRUE(has(EINVOICE_NOT_BOOKED(), "Duplikat")) << EINVOICE_NOT_BOOKED();

  // What is missing is named, the file is not written.
  vars::V_SET("er_iban", 1, "");
  const std::string missing = issue();
  EXPECT_TRUE(has(missing, "IBAN")) << missing;
  EXPECT_FALSE(std::filesystem::exists(path()));
}

}  // namespace
}  // namespace app::einvoice
