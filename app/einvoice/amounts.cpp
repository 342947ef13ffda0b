#include "app/einvoice/amounts.h"

#include <cmath>

#include "runtime/numbers.h"

namespace app::einvoice {

namespace {

using runtime::ROUND2;

// Net prices derived from gross ones keep four decimals: enough that a quantity of a few
// thousand still comes to the right cent, and what a receiving system shows as a price.
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

int category_index(Totals& t, const VatCategory& c) {
  for (std::size_t i = 0; i < t.categories.size(); ++i) {
    const VatCategory& known = t.categories[i].category;
    if (known.code == c.code && known.rate == c.rate) return static_cast<int>(i);
  }
  t.categories.push_back({c, 0, 0, 0, 0});
  return static_cast<int>(t.categories.size() - 1);
}

}  // namespace

Totals compute_totals(const Document& doc) {
  Totals t;
  for (const Line& line : doc.lines) {
    const int key = line.vat_key >= 0 && line.vat_key <= 2 ? line.vat_key : 0;
    const VatCategory& cat = doc.categories[static_cast<std::size_t>(key)];
    LineAmounts a;
    a.category = category_index(t, cat);
    const double price = std::fabs(line.price);
    a.quantity = line.price < 0 ? -line.quantity : line.quantity;
    a.net_price = doc.prices == PriceKind::kNet ? ROUND2(price) : round4(price / (1 + cat.rate / 100));
    a.base = ROUND2(a.quantity * a.net_price);
    a.allowance = ROUND2(a.base * line.discount_percent / 100);
    a.net_amount = ROUND2(a.base - a.allowance);
    t.categories[static_cast<std::size_t>(a.category)].line_total += a.net_amount;
    t.lines.push_back(a);
  }
  for (CategoryAmounts& c : t.categories) {
    c.line_total = ROUND2(c.line_total);
    c.allowance = ROUND2(c.line_total * doc.discount_percent / 100);
    c.taxable = ROUND2(c.line_total - c.allowance);
    c.vat = ROUND2(c.taxable * c.category.rate / 100);
    t.line_total += c.line_total;
    t.allowance_total += c.allowance;
    t.tax_total += c.vat;
  }
  t.line_total = ROUND2(t.line_total);
  t.allowance_total = ROUND2(t.allowance_total);
  t.tax_total = ROUND2(t.tax_total);
  t.tax_basis = ROUND2(t.line_total - t.allowance_total);
  t.grand_total = ROUND2(t.tax_basis + t.tax_total);
  t.prepaid = ROUND2(doc.part_payment);
  t.due = ROUND2(doc.printed_due);
  t.rounding = ROUND2(t.due - (t.grand_total - t.prepaid));
  return t;
}

}  // namespace app::einvoice
