#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/einvoice/amounts.h"
#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/totals.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "runtime/numbers.h"
#include "vars/vars.h"

namespace app::einvoice {
namespace {

using app::testing::file_bytes;

// An invoice line of the line table: the fields between the CP437 separators B3h.
std::string table_line(std::string article, std::string qty, std::string unit, std::string text,
                       std::string key, std::string discount, std::string price) {
  auto pad = [](std::string s, std::size_t w, bool right) {
    s = s.substr(0, w);
    return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
  };
  const std::string bar = "\xB3";
  return bar + pad(article, 6, false) + bar + pad(qty, 5, true) + bar + pad(unit, 4, false) + bar +
         pad(text, 35, false) + bar + pad(key, 1, false) + bar + pad(discount, 2, true) + bar +
         pad(price, 9, true) + bar + std::string(9, ' ') + bar;
}

std::vector<std::string> empty_table() {
  return std::vector<std::string>(100, table_line("", "", "", "", "", "", ""));
}

class EinvoiceBooking : public app::testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_SELLER_DATA();
  }

  void complete_seller() {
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

  void customer_invoice() {
    vars::V_SET("st_mwst", 1, " 19 ");
    vars::V_SET("st_mwst", 2, "  7 ");
    vars::V_SET("st_mwst", 3, "  0 ");
    vars::V_SET("r_nr", 1, "R/17");
    vars::V_SET("r_datum", 1, "24.12.26");
    const char* adr[] = {"Meier KG", "Hauptstr. 1", "D-80331 M\x81nchen", "", "", ""};
    for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, adr[k - 1]);
    vars::V_SET("ku_id", 1, "1001");
    vars::V_SET("r_kuid", 1, "1001");
    vars::V_SET("ku_tel", 2, "Fax 089 123, info@meier.de");
    vars::V_SET("ku_bem", 2, "Leitweg-ID: 991-12345-67");
    table = empty_table();
    table[0] = table_line("A1", "2", "Stk", "Ordner", "", "10", "10.00");
    table[1] = table_line("", "", "", "blau, A4", "", "", "");
    table[2] = table_line("B2", "", "h", "Beratung", "1", "", "50.00");
  }

  std::vector<std::string> table;
};

TEST_F(EinvoiceBooking, SellerDataFileDefaultsAndRoundTrip) {
  EXPECT_EQ(vars::V_GET("er_land", 1), "DE");
  EXPECT_EQ(vars::V_GET("er_kat2", 1), "G");
  EXPECT_EQ(vars::V_GET("er_aktiv", 1), "J");
  complete_seller();
  SAVE_SELLER_DATA();
  const std::string want =
      "KORV+ E-Rechnung\r\nMuster GmbH\r\nLindenweg 4\r\n10115\r\nBerlin\r\nDE\r\n"
      "DE123456789\r\n\r\nErika Muster\r\n030 1234567\r\nrechnung@muster.de\r\n"
      "DE89 3704 0044 0532 0130 00\r\n\r\n\r\nEUR\r\nG\r\nSteuerfreie Ausfuhrlieferung\r\nE\r\n"
      "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gem\x84\xE1 \x15 19 UStG\r\n"
      "Zahlbar sofort ohne Abzug.\r\nXRECHNG\r\nJ\r\n";
  EXPECT_EQ(file_bytes("2_EREC.DAT"), want);

  vars::V_SET("er_name", 1, "anders");
  LOAD_SELLER_DATA();
  EXPECT_EQ(vars::V_GET("er_name", 1).substr(0, 11), "Muster GmbH");
  EXPECT_EQ(vars::V_GET("er_bed", 1).substr(0, 26), "Zahlbar sofort ohne Abzug.");
}

TEST_F(EinvoiceBooking, WrongValuesAreNamed) {
  EXPECT_EQ(seller_value_problem("er_iban", "DE89 3704 0044 0532 0130 00"), "");
  EXPECT_NE(seller_value_problem("er_iban", "DE89 3704 0044 0532 0130 01"), "");
  EXPECT_NE(seller_value_problem("er_ustid", "12345"), "");
  EXPECT_NE(seller_value_problem("er_email", "keine"), "");
  EXPECT_NE(seller_value_problem("er_land", "XY"), "");
  EXPECT_NE(seller_value_problem("er_waehrung", "DM"), "");
  EXPECT_EQ(seller_value_problem("er_waehrung", "DEM"), "");
  EXPECT_NE(seller_value_problem("er_kat2", "S"), "");
  EXPECT_NE(seller_value_problem("er_aktiv", "X"), "");
  EXPECT_EQ(seller_value_problem("er_iban", ""), "");  // empty is missing, not wrong
}

TEST_F(EinvoiceBooking, DocumentFromTheWorkingSet) {
  complete_seller();
  customer_invoice();
  const Document d = document_from_booking({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_EQ(d.number, "R/17");
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20261224);
  EXPECT_EQ(d.buyer.name, "Meier KG");
  EXPECT_EQ(d.buyer.address.city, "München");
  EXPECT_EQ(d.buyer.address.postcode, "80331");
  EXPECT_EQ(d.buyer.email, "info@meier.de");
  EXPECT_EQ(d.buyer.reference, "991-12345-67");
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].description, "blau, A4");
  EXPECT_EQ(d.lines[0].quantity, 2);
  EXPECT_EQ(d.lines[0].discount_percent, 10);
  EXPECT_EQ(d.lines[1].quantity, 1);  // an empty quantity counts once
  EXPECT_EQ(d.lines[1].unit_code, "HUR");
  EXPECT_EQ(d.lines[1].vat_key, 1);
  EXPECT_EQ(d.categories[0].code, "S");
  EXPECT_EQ(d.categories[2].code, "G");
  EXPECT_EQ(d.payment_terms, "Zahlbar sofort ohne Abzug.");
  EXPECT_TRUE(missing_data(d).en16931.empty());
  EXPECT_TRUE(missing_data(d).xrechnung.empty());

  // A hand-typed recipient: no customer record, the invoice number as reference.
  vars::V_SET("r_kuid", 1, "");
  const Document typed = document_from_booking({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_EQ(typed.buyer.reference, "R/17");
  EXPECT_EQ(typed.buyer.email, "");
  EXPECT_EQ(missing_data(typed).xrechnung.size(), 1u);
}

TEST_F(EinvoiceBooking, ShortSellerFileKeepsTheDefaultsOfItsMissingLines) {
  std::ofstream("2_EREC.DAT", std::ios::binary)
      << "KORV+ E-Rechnung  \r\nMuster GmbH\r\nLindenweg 4\r\n";
  LOAD_SELLER_DATA();
  EXPECT_EQ(vars::V_GET("er_name", 1).substr(0, 11), "Muster GmbH");
  EXPECT_EQ(vars::V_GET("er_land", 1), "DE");
  EXPECT_EQ(vars::V_GET("er_ordner", 1).substr(0, 7), "XRECHNG");
  EXPECT_EQ(vars::V_GET("er_aktiv", 1), "J");
}

// What a booking lacks for any e-invoice, by the settings of the VAT keys its lines use.
TEST_F(EinvoiceBooking, MissingDataOfTheVatKeysInUse) {
  complete_seller();
  customer_invoice();
  struct Case {
    const char* name;
    const char* key;        // VAT key of the second priced line
    const char* category;   // er_kat2
    const char* reason;     // er_grund2
    const char* vat_id;     // er_ustid
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"export", "2", "G", "Steuerfreie Ausfuhrlieferung", "DE123456789", {}},
      {"no reason", "2", "E", "", "DE123456789", {"Befreiungsgrund"}},
      {"key 2 unused", "1", "", "", "DE123456789", {}},
      {"key 2 without category", "2", "", "", "DE123456789", {"Kategorie der MwSt"}},
      {"no country prefix", "1", "G", "x", "XX123456789", {"USt-IdNr."}},
      {"export without VAT id", "2", "G", "x", "", {"USt-IdNr."}},
  };
  for (const Case& c : cases) {
    table[2] = table_line("B2", "", "h", "Beratung", c.key, "", "50.00");
    vars::V_SET("er_kat2", 1, c.category);
    vars::V_SET("er_grund2", 1, c.reason);
    vars::V_SET("er_ustid", 1, c.vat_id);
    vars::V_SET("er_stnr", 1, "30/123/45678");
    const Document d = document_from_booking({DocumentKind::kInvoice, 1, table, 71.40});
    EXPECT_EQ(missing_data(d).en16931, c.missing) << c.name;
  }
  // The VAT identifier goes into the file as the identifier, without the blanks typed.
  vars::V_SET("er_ustid", 1, "de 123 456 789");
  EXPECT_EQ(document_from_booking({DocumentKind::kInvoice, 1, table, 71.40}).seller.vat_id,
            "DE123456789");
}

// The printed totals block of each invoice type and the European arithmetic of the same
// lines: the amount due is the printed one, and the two ways of rounding part by a few cents
// at most, so that the rounding amount never hides a wrong net price, rate or discount.
TEST_F(EinvoiceBooking, TheEuropeanArithmeticStaysWithinCentsOfThePrintedTotals) {
  complete_seller();
  customer_invoice();
  struct Row {
    const char* qty;
    const char* key;
    const char* discount;
    const char* price;
  };
  struct Case {
    const char* name;
    int type;
    const char* rate2;  // the third VAT rate
    const char* discount;
    const char* part_payment;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"net, three keys", 1, "0", "5", "50.00",
       {{"2", "", "10", "10.00"}, {"3", "1", "", "5.55"}, {"1", "2", "", "100.00"}}},
      {"gross, two rates, discounts", 2, "0", "3", "",
       {{"3", "", "10", "11.99"}, {"2.25", "1", "", "7.77"}, {"", "1", "5", "0.99"}}},
      {"gross, key 2 at 7 %", 2, "7", "2", "",
       {{"1", "2", "", "10.00"}, {"1.5", "", "", "9.98"}, {"12", "1", "", "0.33"}}},
      {"net, negative lines", 1, "7", "5", "",
       {{"2", "", "10", "10.00"}, {"", "", "15", "-4.99"}, {"", "1", "", "-3.33"},
        {"", "2", "", "20.00"}}},
      {"gross without VAT, discount", 3, "0", "3", "20.00",
       {{"3", "", "7", "33.33"}, {"0.75", "1", "", "80.00"}, {"", "2", "", "-5.00"}}},
      {"gross, large quantity", 2, "0", "", "", {{"1000", "", "", "0.99"}, {"", "1", "", "1.11"}}},
  };
  for (const Case& c : cases) {
    vars::V_SET("st_mwst", 3, c.rate2);
    vars::V_SET("r_rabatt", 1, c.discount);
    vars::V_SET("r_abschlag", 1, c.part_payment);
    table = empty_table();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const Row& r = c.rows[i];
      table[i] = table_line("", r.qty, "Stk", "Posten", r.key, r.discount, r.price);
      invoices::set_field_text(table[i], invoices::kSumField, invoices::line_sum_text(table[i]));
    }
    const invoices::BookingAmounts printed =
        invoices::totals_block(c.type, invoices::rate_sums(table).by_rate).amounts;
    const Document d = document_from_booking(
        {DocumentKind::kInvoice, c.type, table, printed.final_amount});
    ASSERT_TRUE(missing_data(d).en16931.empty()) << c.name;
    const Totals t = compute_totals(d);
    EXPECT_DOUBLE_EQ(t.due, runtime::ROUND2(printed.final_amount - printed.part_payment)) << c.name;
    EXPECT_LE(std::fabs(t.rounding), 0.021) << c.name;
  }
}

TEST_F(EinvoiceBooking, WritesTheFileOrNamesWhatIsMissing) {
  customer_invoice();
  complete_seller();
  vars::V_SET("er_iban", 1, "");
  console.type({"x"});
  WRITE_EINVOICE({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_FALSE(std::filesystem::exists("XRECHNG/R_17.XML"));
  EXPECT_NE(screen_at_wait().find("IBAN"), std::string::npos) << screen_at_wait();

  complete_seller();
  console.type({"x"});
  WRITE_EINVOICE({DocumentKind::kInvoice, 1, table, 71.40});
  const std::string xml = file_bytes("XRECHNG/R_17.XML");
  EXPECT_NE(xml.find("<ram:DuePayableAmount>71.40</ram:DuePayableAmount>"), std::string::npos);
  EXPECT_NE(xml.find("xrechnung_3.0"), std::string::npos);
  EXPECT_NE(xml.find("<ram:CityName>München</ram:CityName>"), std::string::npos);
  EXPECT_NE(screen_at_wait().find("XRECHNG/R_17.XML"), std::string::npos) << screen_at_wait();

  // Written again (a duplicate): the old file, even a stale one, is replaced by the same
  // bytes, and nothing else is left in the folder.
  std::ofstream("XRECHNG/R_17.XML", std::ios::binary) << "alt";
  console.type({"x"});
  WRITE_EINVOICE({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_EQ(file_bytes("XRECHNG/R_17.XML"), xml);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("XRECHNG"), {}), 1);

  // Switched off: nothing is written, nothing is shown.
  std::filesystem::remove("XRECHNG/R_17.XML");
  vars::V_SET("er_aktiv", 1, "N");
  WRITE_EINVOICE({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_FALSE(std::filesystem::exists("XRECHNG/R_17.XML"));
}

}  // namespace
}  // namespace app::einvoice
