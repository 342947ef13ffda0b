#include "app/einvoice/checks.h"

#include <gtest/gtest.h>

#include "app/einvoice/buyer.h"

namespace app::einvoice {
namespace {

TEST(EinvoiceChecks, IbanCheckDigits) {
  struct Case {
    const char* iban;
    bool valid;
  };
  for (const Case& c : {Case{"DE89370400440532013000", true},
                        Case{"DE89 3704 0044 0532 0130 00", true},
                        Case{"de89 3704 0044 0532 0130 00", true},
                        Case{"DE89370400440532013001", false},  // one digit off
                        Case{"DE98370400440532013000", false},  // check digits swapped
                        Case{"GB82 WEST 1234 5698 7654 32", true},
                        Case{"AT61 1904 3002 3457 3201", true},
                        Case{"DE89-3704-0044-0532-0130-00", false},
                        Case{"DE89", false},
                        Case{"", false}}) {
    EXPECT_EQ(iban_valid(c.iban), c.valid) << c.iban;
  }
  EXPECT_EQ(compact_iban("de89 3704 0044"), "DE8937040044");
}

TEST(EinvoiceChecks, ShapesAndCodes) {
  EXPECT_TRUE(vat_id_shape_ok("DE123456789"));
  EXPECT_TRUE(vat_id_shape_ok("DE 123 456 789"));
  EXPECT_TRUE(vat_id_shape_ok("ATU12345678"));
  EXPECT_FALSE(vat_id_shape_ok("123456789"));
  EXPECT_FALSE(vat_id_shape_ok("DE1"));
  EXPECT_FALSE(vat_id_shape_ok("DE12345678901234"));
  EXPECT_FALSE(vat_id_shape_ok("DE12-3456"));

  EXPECT_TRUE(email_shape_ok("rechnung@firma.de"));
  EXPECT_TRUE(email_shape_ok(" a.b-c@x.co.uk "));
  for (const char* bad : {"firma.de", "@firma.de", "a@b", "a@b.", "a@@b.de", "a b@c.de", "a@b..de"})
    EXPECT_FALSE(email_shape_ok(bad)) << bad;

  EXPECT_TRUE(country_code_known("DE"));
  EXPECT_TRUE(country_code_known("CH"));
  EXPECT_FALSE(country_code_known("XX"));
  EXPECT_FALSE(country_code_known("de"));
  EXPECT_FALSE(country_code_known("DEU"));
  EXPECT_TRUE(currency_code_known("EUR"));
  EXPECT_TRUE(currency_code_known("CHF"));
  EXPECT_FALSE(currency_code_known("DM"));
  EXPECT_FALSE(currency_code_known("EURO"));
}

TEST(EinvoiceChecks, UnitCodes) {
  struct Case {
    const char* unit;
    const char* code;
  };
  for (const Case& c : {Case{"Stk ", "H87"}, Case{"St", "H87"}, Case{"st\x81" "ck", "H87"},
                        Case{"Stk.", "H87"}, Case{"h", "HUR"}, Case{"Std", "HUR"},
                        Case{"kg", "KGM"}, Case{"m", "MTR"}, Case{"l", "LTR"}, Case{"m2", "MTK"},
                        Case{"qm", "MTK"}, Case{"psch", "LS"}, Case{"pausch", "LS"},
                        Case{"Tag", "DAY"}, Case{"Dose", "C62"}, Case{"    ", "C62"}}) {
    EXPECT_EQ(unit_code(c.unit), c.code) << c.unit;
  }
}

TEST(EinvoiceChecks, FileNamesFromOddNumbers) {
  EXPECT_EQ(file_name_for("R-2026/17"), "R-2026_17.XML");
  EXPECT_EQ(file_name_for("  4711    "), "4711.XML");
  EXPECT_EQ(file_name_for("../etc"), "___etc.XML");
  EXPECT_EQ(file_name_for("A_b \x84x"), "A_b__x.XML");  // blank and "ä" inside
}

TEST(EinvoiceBuyer, AddressForms) {
  struct Case {
    std::array<std::string, 6> lines;
    Address want;
  };
  const Case cases[] = {
      {{"Meier GmbH", "Hauptstr. 1", "12345 Berlin", "", "", ""},
       {"Hauptstr. 1", "", "", "12345", "Berlin", "DE"}},
      {{"Meier GmbH", "z. Hd. Frau Kurz", "Hauptstr. 1", "", "D-12345 Berlin", ""},
       {"z. Hd. Frau Kurz", "Hauptstr. 1", "", "12345", "Berlin", "DE"}},
      {{"Wiener AG", "Ring 3", "A-1010 Wien", "", "", ""}, {"Ring 3", "", "", "1010", "Wien", "AT"}},
      {{"Zuger AG", "Postfach", "Bahnhofstr. 2", "Geb. 4", "CH-8001 Zürich", ""},
       {"Postfach", "Bahnhofstr. 2", "Geb. 4", "8001", "Zürich", "CH"}},
      // The last postcode line counts; a line in front of it that looks alike is a street.
      {{"Firma", "10 Downing Street", "NL-1012 Amsterdam", "", "", ""},
       {"10 Downing Street", "", "", "1012", "Amsterdam", "NL"}},
      // No postcode line: the seller's country, the rest as street and lines.
      {{"Firma", "Hauptstr. 1", "Berlin", "", "", ""}, {"Hauptstr. 1", "Berlin", "", "", "", "DE"}},
      // Unknown letters are no country: not a postcode line.
      {{"Firma", "Weg 1", "QQ-1234 Nirgendwo", "", "", ""},
       {"Weg 1", "QQ-1234 Nirgendwo", "", "", "", "DE"}},
  };
  for (const Case& c : cases) {
    const Party p = parse_address(c.lines, "DE");
    EXPECT_EQ(p.name, c.lines[0]);
    EXPECT_EQ(p.address.street, c.want.street) << c.lines[1];
    EXPECT_EQ(p.address.line_two, c.want.line_two) << c.lines[1];
    EXPECT_EQ(p.address.line_three, c.want.line_three) << c.lines[1];
    EXPECT_EQ(p.address.postcode, c.want.postcode) << c.lines[1];
    EXPECT_EQ(p.address.city, c.want.city) << c.lines[1];
    EXPECT_EQ(p.address.country, c.want.country) << c.lines[1];
  }
}

TEST(EinvoiceBuyer, EmailAndReference) {
  EXPECT_EQ(first_email({"Fax 030 1234", "Buchhaltung: rechnung@meier.de, Tel. 5"}),
            "rechnung@meier.de");
  EXPECT_EQ(first_email({"keine", ""}), "");
  EXPECT_EQ(leitweg_id({"Bitte angeben", "Leitweg-ID: 04011000-12345-03 danke"}),
            "04011000-12345-03");
  EXPECT_EQ(leitweg_id({"Leitweg-ID:   "}), "");
}

}  // namespace
}  // namespace app::einvoice
