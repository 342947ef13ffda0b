// The amounts of an e-invoice by the European rules: line net amounts rounded to cents, one
// document allowance per VAT category for the invoice discount, each category's VAT from its
// rounded taxable amount, and a rounding amount that brings the amount due to the printed one.
#pragma once

#include <vector>

#include "app/einvoice/document.h"

namespace app::einvoice {

struct LineAmounts {
  double net_price = 0;   // the price without VAT
  double quantity = 0;    // signed: a negative price becomes a negative quantity
  double base = 0;        // quantity x net price, rounded
  double allowance = 0;   // the line discount, rounded
  double net_amount = 0;  // base - allowance
  int category = 0;       // index into Totals::categories
};

struct CategoryAmounts {
  VatCategory category;
  double line_total = 0;  // sum of the line net amounts
  double allowance = 0;   // the invoice discount on them, rounded
  double taxable = 0;     // line_total - allowance
  double vat = 0;         // taxable x rate, rounded
};

struct Totals {
  std::vector<LineAmounts> lines;           // one per document line
  std::vector<CategoryAmounts> categories;  // in the order of first use
  double line_total = 0, allowance_total = 0, tax_basis = 0, tax_total = 0;
  double grand_total = 0, prepaid = 0, rounding = 0, due = 0;
};

Totals compute_totals(const Document& doc);

}  // namespace app::einvoice
