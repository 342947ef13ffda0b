#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <vector>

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
                        // 98 is right here; 01 leaves the same remainder but is no check.
                        Case{"DE98 0000 0000 1000 0000 14", true},
                        Case{"DE01 0000 0000 1000 0000 14", false},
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
  EXPECT_FALSE(vat_id_shape_ok("XX123456789"));  // no country prefix
  EXPECT_TRUE(vat_id_shape_ok("EL123456789"));   // Greece
  EXPECT_TRUE(vat_id_shape_ok("de123456789"));
  EXPECT_EQ(compact_vat_id("de 123 456 789"), "DE123456789");

  EXPECT_TRUE(email_shape_ok("rechnung@firma.de"));
  EXPECT_TRUE(email_shape_ok(" a.b-c@x.co.uk "));
  for (const char* bad : {"firma.de", "@firma.de", "a@b", "a@b.", "a@@b.de", "a b@c.de", "a@b..de", "a@.b.de"})
    EXPECT_FALSE(email_shape_ok(bad)) << bad;

  EXPECT_TRUE(country_code_known("DE"));
  EXPECT_TRUE(country_code_known("CH"));
  EXPECT_FALSE(country_code_known("XX"));
  EXPECT_FALSE(country_code_known("de"));
  EXPECT_FALSE(country_code_known("DEU"));
  EXPECT_FALSE(country_code_known("SS"));  // the European code list lacks it
  EXPECT_TRUE(currency_code_known("EUR"));
  EXPECT_TRUE(currency_code_known("CHF"));
  EXPECT_FALSE(currency_code_known("DM"));
  EXPECT_FALSE(currency_code_known("EURO"));
  EXPECT_TRUE(currency_code_known("ZWG"));   // current codes ...
  EXPECT_TRUE(currency_code_known("XCG"));
  EXPECT_FALSE(currency_code_known("ZWL"));  // ... and withdrawn ones
  EXPECT_FALSE(currency_code_known("BGN"));
}

// The common German unit spellings of the unit column, upper or lower case.
TEST(EinvoiceChecks, UnitCodes) {
  struct Case {
    std::vector<const char*> units;
    const char* code;
  };
  const Case cases[] = {
      {{"Stk", "Stk.", "St", "ST.", "Stck", "stk "}, "H87"},
      {{"Std", "Std.", "h", "H"}, "HUR"},
      {{"Min", "min"}, "MIN"},
      {{"Tag", "Tage"}, "DAY"},
      {{"Wo.", "Woch"}, "WEE"},
      {{"Mon.", "Mona"}, "MON"},
      {{"Jahr"}, "ANN"},
      {{"m", "lfm"}, "MTR"},
      {{"m2", "qm", "m\xFD", "QM"}, "MTK"},
      {{"m3", "cbm"}, "MTQ"},
      {{"l", "ltr", "Ltr"}, "LTR"},
      {{"kg"}, "KGM"},
      {{"g"}, "GRM"},
      {{"t"}, "TNE"},
      {{"km"}, "KMT"},
      {{"Paar"}, "PR"},
      {{"Pck", "Pak"}, "XPK"},
      {{"Satz", "Set"}, "SET"},
      {{"psch", "paus", "PSCH"}, "LS"},
      {{"", "    "}, "C62"},  // no unit: one
      {{"Dose", "Wo", "Mon", "xyz"}, ""},  // unknown
  };
  for (const Case& c : cases)
    for (const char* unit : c.units) EXPECT_EQ(unit_code(unit), c.code) << unit;
}

TEST(EinvoiceChecks, FileNamesFromOddNumbers) {
  struct Case {
    const char* number;
    const char* name;
  };
  for (const Case& c : {Case{"R-2026/17", "R-2026_2F17.XML"}, Case{"  4711    ", "4711.XML"},
                        Case{"../etc", "_2E_2E_2F_65_74_63.XML"}, Case{"R/1", "R_2F1.XML"},
                        Case{"R_1", "R_5F1.XML"}, Case{"r_1", "_72_5F1.XML"},
                        Case{"A \x84", "A_20_84.XML"}})
    EXPECT_EQ(file_name_for(c.number), c.name) << c.number;
  // No two numbers share a name, even ignoring case.
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  const char* numbers[] = {"R1", "r1", "R_1", "R/1", "R_2F1", "r_2f1", "R 1", "R-1"};
  std::set<std::string> names;
  for (const char* n : numbers) names.insert(lower(file_name_for(n)));
  EXPECT_EQ(names.size(), std::size(numbers));
}

TEST(EinvoiceBuyer, AddressForms) {
  struct Case {
    std::array<std::string, 6> lines;
    Address want;
  };
  const Case cases[] = {
      {{"Meier GmbH", "Hauptstr. 1", "12345 Berlin", "", "", ""},
       {"Hauptstr. 1", "", "", "12345", "Berlin", "DE"}},
      // The street is the line just above the postcode line; lines above it are address
      // lines 2 and 3, in their order.
      {{"Meier GmbH", "z. Hd. Frau Kurz", "Hauptstr. 1", "", "D-12345 Berlin", ""},
       {"Hauptstr. 1", "z. Hd. Frau Kurz", "", "12345", "Berlin", "DE"}},
      {{"Stadt Musterhausen", "Amt für Finanzen", "Zimmer 4", "Markt 1", "12345 Musterhausen", ""},
       {"Markt 1", "Amt für Finanzen", "Zimmer 4", "12345", "Musterhausen", "DE"}},
      {{"Wiener AG", "Ring 3", "A-1010 Wien", "", "", ""}, {"Ring 3", "", "", "1010", "Wien", "AT"}},
      {{"Zuger AG", "Einkauf", "Geb. 4", "Bahnhofstr. 2", "CH-8001 Zürich", ""},
       {"Bahnhofstr. 2", "Einkauf", "Geb. 4", "8001", "Zürich", "CH"}},
      // The last postcode line counts; a line in front of it that looks alike is a street.
      {{"Firma", "10 Downing Street", "NL-1012 Amsterdam", "", "", ""},
       {"10 Downing Street", "", "", "1012", "Amsterdam", "NL"}},
      // No postcode line: the seller's country, the rest as street and lines.
      {{"Firma", "Hauptstr. 1", "Berlin", "", "", ""}, {"Hauptstr. 1", "Berlin", "", "", "", "DE"}},
      // Postcodes that go on after a blank or a hyphen.
      {{"Bakker BV", "Damrak 1", "NL-1012 AB Amsterdam", "", "", ""},
       {"Damrak 1", "", "", "1012 AB", "Amsterdam", "NL"}},
      {{"Nowak", "ul. Prosta 2", "PL-00-950 Warszawa", "", "", ""},
       {"ul. Prosta 2", "", "", "00-950", "Warszawa", "PL"}},
      {{"Novak", "Na Prikope 1", "CZ-110 00 Praha 1", "", "", ""},
       {"Na Prikope 1", "", "", "110 00", "Praha 1", "CZ"}},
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
  EXPECT_EQ(first_email({"Rechnungen an <rechnung@meier.de>"}), "rechnung@meier.de");
  EXPECT_EQ(first_email({"Mail (info@meier.de)"}), "info@meier.de");
  EXPECT_EQ(first_email({"Bitte an info@meier.de."}), "info@meier.de");
  EXPECT_EQ(leitweg_id({"Bitte angeben", "Leitweg-ID: 04011000-12345-03 danke"}),
            "04011000-12345-03");
  EXPECT_EQ(leitweg_id({"Leitweg-ID:   "}), "");
  EXPECT_EQ(buyer_vat_id({"Tel. 1", "USt-IdNr.: atu12345678 (AT)"}), "ATU12345678");
  EXPECT_EQ(buyer_vat_id({"USt-IdNr. fehlt"}), "");
}

// The invoice a credit note corrects, named in a text line above the lines.
TEST(EinvoiceCreditNote, CorrectedInvoiceFromTheTexts) {
  struct Case {
    std::vector<std::string> texts;
    const char* number;
  };
  const Case cases[] = {
      {{"Gutschrift zu Rechnung R100"}, "R100"},
      {{"", "Wir schreiben Ihnen gut zu Rechnung R27-007, vom 1.12."}, "R27-007"},
      {{"zur Rechnung Nr 4711."}, "4711"},
      {{"Rechnung Nr. R/17 vom 3.12.26"}, "R/17"},
      {{"Gutschrift", "Rechnung vom 3.12."}, ""},
      {{"zu Rechnung "}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(corrected_invoice_number(c.texts), c.number) << c.texts.back();
}

}  // namespace
}  // namespace app::einvoice
