// Files written for typical invoices, checked by the official rules (schema, EN 16931 and
// XRechnung) through the validator beside the project.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/einvoice/amounts.h"
#include "app/einvoice/cii_writer.h"
#include "app/einvoice/validator_testing.h"
#include "runtime/numbers.h"

namespace app::einvoice {
namespace {

using runtime::ROUND2;
using testing::validate;

Seller complete_seller() {
  Seller s;
  s.name = "Muster Bürobedarf GmbH";
  s.address = {"Lindenweg 4", "", "", "10115", "Berlin", "DE"};
  s.email = "rechnung@muster-buero.de";
  s.vat_id = "DE123456789";
  s.tax_number = "30/123/45678";
  s.contact_name = "Erika Muster";
  s.telephone = "+49 30 1234567";
  s.iban = "DE89370400440532013000";
  s.bic = "COBADEFFXXX";
  s.account_holder = "Muster Bürobedarf GmbH";
  return s;
}

Document base_document(std::string number) {
  Document d;
  d.number = std::move(number);
  d.year = 2026, d.month = 12, d.day = 24;
  d.seller = complete_seller();
  d.buyer.name = "Meier & Söhne KG";
  d.buyer.address = {"Hauptstr. 1", "", "", "80331", "München", "DE"};
  d.buyer.email = "buchhaltung@meier-soehne.de";
  d.buyer.reference = "1001";
  d.categories = {VatCategory{"S", 19, ""}, VatCategory{"S", 7, ""},
                  VatCategory{"G", 0, "Steuerfreie Ausfuhrlieferung"}};
  d.payment_terms = "Zahlbar innerhalb von 14 Tagen ohne Abzug.";
  return d;
}

Line line(double qty, double price, int key, double discount = 0, std::string name = "Ordner") {
  Line l;
  l.article = "A100";
  l.name = std::move(name);
  l.unit_code = "H87";
  l.quantity = qty;
  l.price = price;
  l.vat_key = key;
  l.discount_percent = discount;
  return l;
}

// The printed totals block by the printing rules, into the document: the line sums rounded;
// per VAT key the sums less the invoice discount share; on net invoices the base and VAT
// rounded from that, the final amount the subtotal less the rounded discount plus the
// printed VAT; on gross invoices the VAT contained in the gross amount, the base the
// printed gross less the printed VAT, the final amount the subtotal less the discount.
void set_printed(Document& d) {
  std::array<double, 3> a{};
  for (Line& l : d.lines) {
    l.sum = ROUND2(l.quantity * l.price - l.quantity * l.price * l.discount_percent / 100);
    a[static_cast<std::size_t>(l.vat_key)] += l.sum;
  }
  const double s = a[0] + a[1] + a[2];
  const double r = d.discount_percent / 100;
  const double discount = ROUND2(s * r);
  double final_amount = ROUND2(s) - discount;
  for (std::size_t k = 0; k < 3; ++k) {
    const double ak = a[k] - a[k] * r, rate = d.categories[k].rate;
    if (d.prices == PriceKind::kNet) {
      d.printed[k] = {ROUND2(ak), ROUND2(ak * rate / 100)};
      final_amount += d.printed[k].vat;
    } else if (d.prices == PriceKind::kGross) {
      const double vat = ROUND2(ak - ak * 100 / (rate + 100));
      d.printed[k] = {ROUND2(ROUND2(ak) - vat), vat};
    }
  }
  if (d.prices == PriceKind::kGrossWithoutVat) d.printed[2] = {ROUND2(final_amount), 0};
  d.printed_due = ROUND2(final_amount - d.part_payment);
}

struct Written {
  std::string path;
  Totals totals;
};

class CiiValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per process: the cases run side by side under CTest.
    dir_ = std::filesystem::temp_directory_path() / ("einvoice_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Written write(const Document& d, std::string_view spec = kXRechnungId) {
    Written w{(dir_ / (d.number + ".xml")).string(), compute_totals(d)};
    std::ofstream(w.path, std::ios::binary) << cii_xml(d, w.totals, spec);
    return w;
  }

  std::filesystem::path dir_;
};

TEST_F(CiiValidation, TypicalInvoicesPassTheOfficialRules) {
  ASSERT_TRUE(std::filesystem::exists(KORVALIS_EINVOICE_VALIDATE)) << KORVALIS_EINVOICE_VALIDATE;
  std::vector<std::string> files;

  // Net invoice: all three VAT keys, line discounts, an invoice discount, a part payment.
  Document net = base_document("R-1001");
  net.lines = {line(2, 10.00, 0, 10), line(3, 5.55, 1), line(1, 100.00, 2)};
  net.lines[1].description = "blau, A4\nmit Register";
  net.discount_percent = 5;
  net.part_payment = 50;
  set_printed(net);
  const Written n = write(net);
  files.push_back(n.path);
  // Worked by hand: lines 18.00, 16.65, 100.00; allowances 0.90, 0.83, 5.00; VAT 3.25, 1.11.
  EXPECT_DOUBLE_EQ(n.totals.line_total, 134.65);
  EXPECT_DOUBLE_EQ(n.totals.allowance_total, 6.73);
  EXPECT_DOUBLE_EQ(n.totals.tax_total, 4.36);
  EXPECT_DOUBLE_EQ(n.totals.grand_total, 132.28);
  EXPECT_DOUBLE_EQ(n.totals.due, 82.28);
  EXPECT_DOUBLE_EQ(n.totals.rounding, 0);

  // Gross invoice: net prices derived at the line's rate; the printed total is kept.
  Document gross = base_document("R-1002");
  gross.prices = PriceKind::kGross;
  gross.lines = {line(1, 119.00, 0), line(3, 9.99, 0), line(2, 10.70, 1)};
  set_printed(gross);
  const Written g = write(gross);
  files.push_back(g.path);
  EXPECT_DOUBLE_EQ(g.totals.due, 119.00 + 29.97 + 21.40);

  // Gross without VAT (small business): one exempt category.
  Document small = base_document("R-1003");
  small.prices = PriceKind::kGrossWithoutVat;
  const VatCategory exempt{"E", 0, "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG"};
  small.categories = {exempt, exempt, exempt};
  small.lines = {line(2, 50.00, 0), line(1, 12.34, 1, 0, "Beratung")};
  set_printed(small);
  files.push_back(write(small).path);

  // Credit note: the amounts stay positive.
  Document credit = base_document("G-1004");
  credit.kind = DocumentKind::kCreditNote;
  credit.lines = {line(1, 25.00, 0)};
  set_printed(credit);
  files.push_back(write(credit).path);

  // All 100 lines used.
  Document full = base_document("R-1005");
  for (int i = 0; i < 100; ++i) full.lines.push_back(line(1, 1.00, i % 2));
  set_printed(full);
  const Written f = write(full);
  files.push_back(f.path);
  EXPECT_DOUBLE_EQ(f.totals.due, 100 + 9.50 + 3.50);

  // The printed block does not add up: discount 1.01 on 20.20, but the bases 10.10 less
  // 0.505 (held as 9.59499... in binary) print 9.59 each; VAT 1.82 and 0.67. Final 21.68,
  // bases and VAT 21.67: the rounding amount carries the cent, the allowances are 0.51 each.
  Document cent = base_document("R-1006");
  cent.lines = {line(1, 10.10, 0), line(1, 10.10, 1)};
  cent.discount_percent = 5;
  set_printed(cent);
  const Written c = write(cent);
  files.push_back(c.path);
  EXPECT_DOUBLE_EQ(c.totals.due, 21.68);
  EXPECT_DOUBLE_EQ(c.totals.grand_total, 21.67);
  EXPECT_DOUBLE_EQ(c.totals.allowance_total, 1.02);
  EXPECT_DOUBLE_EQ(c.totals.rounding, 0.01);

  std::string out;
  EXPECT_EQ(validate(files, false, out), 0) << out;

  // A hand-typed recipient has no e-mail address: plain EN 16931.
  Document typed = base_document("R-1007");
  typed.buyer.email.clear();
  typed.buyer.reference = typed.number;
  typed.lines = {line(4, 2.50, 0)};
  set_printed(typed);
  const Written t = write(typed, kEn16931Id);
  std::string en_out;
  EXPECT_EQ(validate({t.path}, true, en_out), 0) << en_out;

  // One amount changed by hand: the rules see it.
  std::ifstream in(n.path, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(in)), {});
  const std::string due = "<ram:DuePayableAmount>82.28<";
  ASSERT_NE(xml.find(due), std::string::npos);
  xml.replace(xml.find(due), due.size(), "<ram:DuePayableAmount>82.29<");
  const std::string changed = (dir_ / "changed.xml").string();
  std::ofstream(changed, std::ios::binary) << xml;
  std::string bad_out;
  EXPECT_EQ(validate({changed}, false, bad_out), 1) << bad_out;
  EXPECT_NE(bad_out.find("BR-CO-16"), std::string::npos) << bad_out;
}

// Printed figures that leave more than a cent a category over do not belong together: the
// rounding amount may not hide them.
TEST(EinvoiceTotals, MoreThanACentACategoryOverIsRefused) {
  struct Case {
    double due_offset;
    bool agree;
  };
  for (const Case& c : {Case{0, true}, Case{0.02, true}, Case{-0.02, true}, Case{0.03, false},
                        Case{-0.05, false}, Case{12.90, false}}) {
    Document d = base_document("T-1");
    d.lines = {line(1, 10.00, 0), line(1, 10.00, 1)};  // two categories: two cents at most
    set_printed(d);
    d.printed_due = ROUND2(d.printed_due + c.due_offset);
    EXPECT_EQ(compute_totals(d).figures_agree(), c.agree) << c.due_offset;
  }
}

// Harder mixes of discounts, signs, rates and invoice types; each is due what its printed
// totals block asks for, and the rules accept it.
TEST_F(CiiValidation, DiscountsSignsAndRatesPassTheOfficialRules) {
  const VatCategory exempt{"E", 0, "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer"};
  struct Case {
    Document doc;
    double due;  // worked by hand from the printing rules
  };
  std::vector<Case> cases;
  auto add = [&](Document d, double due) { cases.push_back({std::move(d), due}); };

  // Gross, a line discount and an invoice discount on two rates: 32.37 + 17.48 + 0.94 less
  // 1.52 printed; net lines 27.21, 16.34 and 0.88 by the European rules.
  Document gross = base_document("H-2001");
  gross.prices = PriceKind::kGross;
  gross.lines = {line(3, 11.99, 0, 10), line(2.25, 7.77, 1), line(1, 0.99, 1, 5)};
  gross.discount_percent = 3;
  add(gross, 49.27);

  // Net with negative lines, one with a line discount, and an invoice discount.
  Document negative = base_document("H-2002");
  negative.lines = {line(2, 10.00, 0, 10), line(1, -4.99, 0, 15), line(1, -3.33, 1),
                    line(1, 20.00, 1)};
  negative.discount_percent = 5;
  add(negative, 32.50);

  // A category that is negative on the whole, with the invoice discount on it.
  Document credit_line = base_document("H-2003");
  credit_line.lines = {line(1, 100.00, 0), line(1, -20.00, 1)};
  credit_line.discount_percent = 10;
  add(credit_line, 87.84);

  // Key 2 at 7 % beside key 1 at 7 %: one category; fractional quantities.
  Document seven = base_document("H-2004");
  seven.categories[2] = VatCategory{"S", 7, ""};
  seven.lines = {line(1, 10.00, 2), line(3, 3.33, 1), line(1.5, 9.98, 0)};
  seven.discount_percent = 2;
  add(seven, 38.43);

  // A credit note of a gross invoice with discounts.
  Document credit = base_document("H-2005");
  credit.kind = DocumentKind::kCreditNote;
  credit.prices = PriceKind::kGross;
  credit.lines = {line(1, 59.50, 0), line(4, 1.07, 1, 10)};
  credit.discount_percent = 5;
  add(credit, 60.18);

  // Type 3 with line and invoice discounts and a negative line.
  Document small = base_document("H-2006");
  small.prices = PriceKind::kGrossWithoutVat;
  small.categories = {exempt, exempt, exempt};
  small.lines = {line(3, 33.33, 0, 7), line(0.75, 80.00, 1), line(1, -5.00, 2)};
  small.discount_percent = 3;
  add(small, 143.55);

  // Gross with fractional quantities on all three keys.
  Document fractions = base_document("H-2007");
  fractions.prices = PriceKind::kGross;
  fractions.lines = {line(0.333, 12.34, 0), line(12.5, 0.06, 1), line(2.25, 99.99, 2)};
  add(fractions, 229.84);

  // Key 2 at 0 % (export) with a discount and a part payment larger than the total.
  Document export_ = base_document("H-2008");
  export_.lines = {line(2, 49.95, 2, 4), line(1, 10.00, 0)};
  export_.discount_percent = 4;
  export_.part_payment = 200;
  add(export_, -96.52);

  // A large quantity at a gross price: 1000 x 0.99 is 831.93 net (831.9327...) and 158.07
  // VAT, as printed, with no rounding amount.
  Document many = base_document("H-2010");
  many.prices = PriceKind::kGross;
  many.lines = {line(1000, 0.99, 0)};
  add(many, 990.00);
  set_printed(many);
  const Totals many_totals = compute_totals(many);
  EXPECT_DOUBLE_EQ(many_totals.tax_total, 158.07);
  EXPECT_DOUBLE_EQ(many_totals.rounding, 0);

  // A small business without a VAT identifier: its tax number identifies it.
  Document tax_number = base_document("H-2009");
  tax_number.seller.vat_id.clear();
  tax_number.prices = PriceKind::kGrossWithoutVat;
  tax_number.categories = {exempt, exempt, exempt};
  tax_number.lines = {line(1, 10.00, 0)};
  add(tax_number, 10.00);

  std::vector<std::string> files;
  for (Case& c : cases) {
    set_printed(c.doc);
    const Written w = write(c.doc);
    EXPECT_DOUBLE_EQ(w.totals.due, c.due) << c.doc.number;
    files.push_back(w.path);
  }
  std::string out;
  EXPECT_EQ(validate(files, false, out), 0) << out;
}

}  // namespace
}  // namespace app::einvoice
