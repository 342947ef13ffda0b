// The amounts of an e-invoice, taken from the printed totals block: per VAT category the
// printed base is the taxable amount and the printed VAT the tax, the line net amounts add up
// to each category's line total, the document allowance is the rest of the invoice discount,
// and a rounding amount carries only what the printed block itself leaves over.
#pragma once

#include <vector>

#include "app/einvoice/document.h"

namespace app::einvoice {

struct LineAmounts {
  double net_price = 0;   // the price without VAT
  double quantity = 0;    // signed: a negative price becomes a negative quantity
  double base = 0;        // quantity x net price, rounded
  double allowance = 0;   // the line discount: base less net amount (lines with a discount)
  double net_amount = 0;  // the line's share of its category's line total
  int category = 0;       // index into Totals::categories
};

struct CategoryAmounts {
  VatCategory category;
  double line_total = 0;  // sum of the line net amounts
  double allowance = 0;   // the invoice discount: line total less taxable amount
  double taxable = 0;     // the printed base
  double vat = 0;         // the printed VAT
};

struct Totals {
  std::vector<LineAmounts> lines;           // one per document line
  std::vector<CategoryAmounts> categories;  // in the order of first use
  double line_total = 0, allowance_total = 0, tax_basis = 0, tax_total = 0;
  double grand_total = 0, prepaid = 0, rounding = 0, due = 0;

  // The printed block leaves at most a cent per category over; anything more means the
  // figures given do not belong together.
  bool figures_agree() const;
};

Totals compute_totals(const Document& doc);

}  // namespace app::einvoice
