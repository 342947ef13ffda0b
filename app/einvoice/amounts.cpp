#include "app/einvoice/amounts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "runtime/numbers.h"

namespace app::einvoice {

namespace {

using runtime::ROUND2;

// Net prices derived from gross ones keep six decimals: enough that a quantity of a few
// thousand still comes to the right cent (four would leave 0.00005 a piece, 5 cents on 1000).
double round6(double v) { return std::round(v * 1e6) / 1e6; }

long long cents(double v) { return std::llround(v * 100); }

int find_category(const Totals& t, const VatCategory& c) {
  for (std::size_t i = 0; i < t.categories.size(); ++i) {
    const VatCategory& known = t.categories[i].category;
    if (known.code == c.code && known.rate == c.rate) return static_cast<int>(i);
  }
  return -1;
}

int category_index(Totals& t, const VatCategory& c) {
  if (const int i = find_category(t, c); i >= 0) return i;
  t.categories.push_back({c, 0, 0, 0, 0});
  return static_cast<int>(t.categories.size() - 1);
}

// Cent amounts for exact values that add up to `total_cents`: each value rounded down, then
// the cents still missing go to the values with the largest remainders. Where the total is
// the rounded sum of the values, every result is within a cent of its own value.
std::vector<long long> spread(const std::vector<double>& exact, long long total_cents) {
  std::vector<long long> out(exact.size());
  std::vector<double> rest(exact.size());
  long long given = 0;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const double c = exact[i] * 100;
    out[i] = static_cast<long long>(std::floor(c + 1e-7));
    rest[i] = c - static_cast<double>(out[i]);
    given += out[i];
  }
  std::vector<std::size_t> order(exact.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rest[a] > rest[b]; });
  long long missing = total_cents - given;
  for (std::size_t k = 0; missing != 0 && !order.empty(); ++k) {
    // Figures far apart (they are refused later) still end in the total.
    const std::size_t i = missing > 0 ? order[k % order.size()] : order[order.size() - 1 - k % order.size()];
    out[i] += missing > 0 ? 1 : -1;
    missing += missing > 0 ? -1 : 1;
  }
  return out;
}

}  // namespace

bool Totals::figures_agree() const {
  return cents(std::fabs(rounding)) <= static_cast<long long>(std::max<std::size_t>(1, categories.size()));
}

Totals compute_totals(const Document& doc) {
  Totals t;
  const bool gross = doc.prices == PriceKind::kGross;
  // The line's net amount before any spreading: its printed sum, without VAT on gross prices.
  std::vector<double> exact;
  for (const Line& line : doc.lines) {
    const int key = line.vat_key >= 0 && line.vat_key <= 2 ? line.vat_key : 0;
    const VatCategory& cat = doc.categories[static_cast<std::size_t>(key)];
    LineAmounts a;
    a.category = category_index(t, cat);
    const double price = std::fabs(line.price);
    a.quantity = line.price < 0 ? -line.quantity : line.quantity;
    a.net_price = gross ? round6(price / (1 + cat.rate / 100)) : ROUND2(price);
    a.base = ROUND2(a.quantity * a.net_price);
    exact.push_back(gross ? line.sum * 100 / (100 + cat.rate) : line.sum);
    t.lines.push_back(a);
  }
  // The printed figures of every VAT key go to its category.
  for (std::size_t k = 0; k < doc.printed.size(); ++k) {
    const int i = find_category(t, doc.categories[k]);
    if (i < 0) continue;  // a key without lines prints nothing
    CategoryAmounts& c = t.categories[static_cast<std::size_t>(i)];
    c.taxable += doc.printed[k].base;
    c.vat += doc.printed[k].vat;
  }
  for (std::size_t i = 0; i < t.categories.size(); ++i) {
    CategoryAmounts& c = t.categories[i];
    c.taxable = ROUND2(c.taxable);
    c.vat = ROUND2(c.vat);
    std::vector<double> of_category;
    double sum = 0;
    for (std::size_t n = 0; n < t.lines.size(); ++n)
      if (t.lines[n].category == static_cast<int>(i)) {
        of_category.push_back(exact[n]);
        sum += exact[n];
      }
    // Without an invoice discount the lines add up to the printed base itself; with one,
    // to their own rounded sum, and the discount is what separates it from the base.
    c.line_total = doc.discount_percent == 0 ? c.taxable : ROUND2(sum);
    c.allowance = ROUND2(c.line_total - c.taxable);
    const std::vector<long long> shares = spread(of_category, cents(c.line_total));
    std::size_t s = 0;
    for (LineAmounts& a : t.lines) {
      if (a.category != static_cast<int>(i)) continue;
      a.net_amount = static_cast<double>(shares[s++]) / 100;
      a.allowance = 0;
    }
    t.line_total += c.line_total;
    t.allowance_total += c.allowance;
    t.tax_basis += c.taxable;
    t.tax_total += c.vat;
  }
  for (std::size_t n = 0; n < t.lines.size(); ++n)
    if (doc.lines[n].discount_percent != 0)
      t.lines[n].allowance = ROUND2(t.lines[n].base - t.lines[n].net_amount);
  t.line_total = ROUND2(t.line_total);
  t.allowance_total = ROUND2(t.allowance_total);
  t.tax_basis = ROUND2(t.tax_basis);
  t.tax_total = ROUND2(t.tax_total);
  t.grand_total = ROUND2(t.tax_basis + t.tax_total);
  t.prepaid = ROUND2(doc.part_payment);
  t.due = ROUND2(doc.printed_due);
  // On a net invoice with an invoice discount the printed block does not add up: its
  // final amount is the subtotal less the discount rounded once over all rates, while its
  // bases are rounded per rate. With the bases and VAT as printed, the allowances can then
  // be a cent away from the printed discount, and the rounding amount carries that cent.
  t.rounding = ROUND2(t.due - (t.grand_total - t.prepaid));
  return t;
}

}  // namespace app::einvoice
