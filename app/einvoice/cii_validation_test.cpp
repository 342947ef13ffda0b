// Files written for typical invoices, checked by the official rules (schema, EN 16931 and
// XRechnung) through the validator beside the project.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/einvoice/amounts.h"
#include "app/einvoice/cii_writer.h"
#include "runtime/numbers.h"

namespace app::einvoice {
namespace {

using runtime::ROUND2;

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

// The printed "Endbetrag" of a net invoice by the printing rules: rate sums of the rounded
// line sums, the discount printed rounded, each VAT amount printed rounded from the
// unrounded discounted rate sum.
double printed_final_net(const Document& d) {
  double a[3] = {0, 0, 0};
  for (const Line& l : d.lines) {
    const double q = l.quantity;
    a[l.vat_key] += ROUND2(q * l.price - q * l.price * l.discount_percent / 100);
  }
  const double s = ROUND2(a[0] + a[1] + a[2]);
  double discount = 0;
  if (d.discount_percent != 0) {
    discount = ROUND2((a[0] + a[1] + a[2]) * d.discount_percent / 100);
    for (double& ak : a) ak -= ak * d.discount_percent / 100;
  }
  double vat = 0;
  for (int k = 0; k < 3; ++k) vat += ROUND2(a[k] * d.categories[static_cast<std::size_t>(k)].rate / 100);
  return ROUND2(s - discount + vat);
}

// Gross invoices print the sum of the rounded line sums less the rounded discount.
double printed_final_gross(const Document& d) {
  double s = 0;
  for (const Line& l : d.lines)
    s += ROUND2(l.quantity * l.price - l.quantity * l.price * l.discount_percent / 100);
  return ROUND2(s - ROUND2(s * d.discount_percent / 100));
}

void set_due(Document& d, double final_amount) {
  d.printed_due = d.part_payment != 0 ? ROUND2(final_amount - d.part_payment) : final_amount;
}

struct Written {
  std::string path;
  Totals totals;
};

class CiiValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("einvoice_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { if (!getenv("KEEP")) std::filesystem::remove_all(dir_); }

  Written write(const Document& d, std::string_view spec = kXRechnungId) {
    Written w{(dir_ / (d.number + ".xml")).string(), compute_totals(d)};
    std::ofstream(w.path, std::ios::binary) << cii_xml(d, w.totals, spec);
    return w;
  }

  // The validator's exit status and what it printed.
  static int validate(const std::vector<std::string>& files, bool en16931_only, std::string& out) {
    std::string cmd = std::string("'") + KORVALIS_EINVOICE_VALIDATE + "'";
    if (en16931_only) cmd += " --en16931-only";
    for (const std::string& f : files) cmd += " '" + f + "'";
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  set_due(net, printed_final_net(net));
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
  set_due(gross, printed_final_gross(gross));
  const Written g = write(gross);
  files.push_back(g.path);
  EXPECT_DOUBLE_EQ(g.totals.due, 119.00 + 29.97 + 21.40);

  // Gross without VAT (small business): one exempt category.
  Document small = base_document("R-1003");
  small.prices = PriceKind::kGrossWithoutVat;
  const VatCategory exempt{"E", 0, "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG"};
  small.categories = {exempt, exempt, exempt};
  small.lines = {line(2, 50.00, 0), line(1, 12.34, 1, 0, "Beratung")};
  set_due(small, printed_final_gross(small));
  files.push_back(write(small).path);

  // Credit note: the amounts stay positive.
  Document credit = base_document("G-1004");
  credit.kind = DocumentKind::kCreditNote;
  credit.lines = {line(1, 25.00, 0)};
  set_due(credit, printed_final_net(credit));
  files.push_back(write(credit).path);

  // All 100 lines used.
  Document full = base_document("R-1005");
  for (int i = 0; i < 100; ++i) full.lines.push_back(line(1, 1.00, i % 2));
  set_due(full, printed_final_net(full));
  const Written f = write(full);
  files.push_back(f.path);
  EXPECT_DOUBLE_EQ(f.totals.due, 100 + 9.50 + 3.50);

  // The discount rounded per category comes to another cent than the printed discount:
  // printed 1.01, allowances 0.51 + 0.51; the rounding amount makes up the difference.
  Document cent = base_document("R-1006");
  cent.lines = {line(1, 10.10, 0), line(1, 10.10, 1)};
  cent.discount_percent = 5;
  set_due(cent, printed_final_net(cent));
  const Written c = write(cent);
  files.push_back(c.path);
  EXPECT_DOUBLE_EQ(c.totals.due, 21.68);
  EXPECT_DOUBLE_EQ(c.totals.grand_total, 21.67);
  EXPECT_DOUBLE_EQ(c.totals.rounding, 0.01);

  std::string out;
  EXPECT_EQ(validate(files, false, out), 0) << out;

  // A hand-typed recipient has no e-mail address: plain EN 16931.
  Document typed = base_document("R-1007");
  typed.buyer.email.clear();
  typed.buyer.reference = typed.number;
  typed.lines = {line(4, 2.50, 0)};
  set_due(typed, printed_final_net(typed));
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

}  // namespace
}  // namespace app::einvoice
