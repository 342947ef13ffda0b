#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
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

  // Switched off: nothing is written, nothing is shown.
  std::filesystem::remove("XRECHNG/R_17.XML");
  vars::V_SET("er_aktiv", 1, "N");
  WRITE_EINVOICE({DocumentKind::kInvoice, 1, table, 71.40});
  EXPECT_FALSE(std::filesystem::exists("XRECHNG/R_17.XML"));
}

}  // namespace
}  // namespace app::einvoice
