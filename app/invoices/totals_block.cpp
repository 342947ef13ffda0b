// The totals block of the last page and the booking amounts: one calculation for printing
// and booking, so that a booking always records what the document prints.
#include <string>

#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/totals.h"
#include "app/invoices/working_set.h"
#include "app/shell/variables.h"
#include "runtime/currency.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

using runtime::AMOUNT_TEXT;
using runtime::SPACES;

// An 11-character amount in the "0.00" form, and the value its printed text stands for.
std::string amount(double v) { return AMOUNT_TEXT(v, 11, true); }
double read_back(double v) { return runtime::TEXT_TO_REAL(amount(v)); }

std::string cur() { return runtime::CURRENCY_TEXT(); }

// A trimmed amount in a sentence: "DM 1.00" in the old documents, "1.00 EUR" today.
std::string with_currency(const std::string& a) {
  return runtime::OLD_CURRENCY_MODE() ? "DM " + runtime::TRIM(a) : runtime::TRIM(a) + " " + cur();
}

std::string rate_text(int k) { return vars::V_GET(var::st_mwst, k + 1); }

// "./. Abschlagszahlung" and "Zu Zahlen" after the final amount, when there is a part payment.
void part_payment_block(TotalsBlock& b) {
  const double p = vars::V_GETREAL(var::r_abschlag, 1);
  b.amounts.part_payment = p;
  if (p == 0) return;
  b.lines.push_back(SPACES(57) + "./. Abschlagszahlung:  " + vars::V_GET(var::r_abschlag, 1) + cur());
  b.lines.push_back(SPACES(67) + " Zu Zahlen:  " + amount(b.amounts.final_amount - p) + cur());
}

void net_block(TotalsBlock& b, std::array<double, 3> a, const std::array<double, 3>& rates) {
  const double t = a[0] + a[1] + a[2];
  b.lines.push_back(SPACES(48) + "Zwischensumme ohne MwSt:        " + amount(t) + cur());
  const double s = read_back(t);
  const double r = runtime::TEXT_TO_REAL(vars::V_GET(var::r_rabatt, 1));
  double d = 0;
  if (r != 0) {
    std::array<double, 3> dk{};
    for (int k = 0; k < 3; ++k) dk[k] = a[k] * r / 100;
    const double total = dk[0] + dk[1] + dk[2];
    b.lines.push_back(SPACES(48) + "- Rabatt   " + vars::V_GET(var::r_rabatt, 1) +
                      "%                " + amount(total) + cur());
    d = read_back(total);
    for (int k = 0; k < 3; ++k) a[k] -= dk[k];
  }
  static constexpr const char* kMarks[3] = {"   ", " 1 ", " 2 "};
  double printed_vat = 0;
  for (int k = 0; k < 3; ++k) {
    const double w = a[k] * rates[k] / 100;
    if (a[k] == 0) continue;
    b.lines.push_back(SPACES(48) + "+" + rate_text(k) + "%MwSt aus " + runtime::OLD_CURRENCY_PREFIX("DM ") + amount(a[k]) +
                      kMarks[k] + amount(w) + cur());
    printed_vat += read_back(w);
    b.amounts.bases[k] = a[k];
    b.amounts.vat[k] = w;
    b.amounts.printed_bases[k] = read_back(a[k]);
    b.amounts.printed_vat[k] = read_back(w);
  }
  b.lines.push_back(SPACES(48) + std::string(45, '-'));
  const double f = s - d + printed_vat;
  b.lines.push_back(SPACES(68) + "Endbetrag:  " + amount(f) + cur());
  b.amounts.final_amount = read_back(f);
  part_payment_block(b);
  b.lines.push_back(SPACES(81) + "============");
}

// Gross invoices, with VAT included (type 2) or without VAT (type 3).
void gross_block(TotalsBlock& b, std::array<double, 3> a, const std::array<double, 3>& rates,
                 bool with_vat) {
  const double s = a[0] + a[1] + a[2];
  const double r = runtime::TEXT_TO_REAL(vars::V_GET(var::r_rabatt, 1));
  std::array<double, 3> dk{};
  double d = 0;
  if (r != 0) {
    for (int k = 0; k < 3; ++k) dk[k] = a[k] * r / 100;
    const double discount = s * r / 100;
    // Without VAT the label is one character shorter: the amount stands one column left.
    b.lines.push_back(SPACES(50) + (with_vat ? "Zwischensumme                 "
                                             : "Zwischensumme                ") +
                      amount(s) + cur());
    b.lines.push_back(SPACES(50) + "- Rabatt  " + vars::V_GET(var::r_rabatt, 1) +
                      "%               " + amount(discount) + cur());
    b.lines.push_back(SPACES(50) + std::string(43, '-'));
    d = read_back(discount);
  }
  const double f = s - d;
  b.lines.push_back(SPACES(68) + "Endbetrag:  " + amount(f) + cur());
  b.amounts.final_amount = read_back(f);
  part_payment_block(b);
  b.lines.push_back(SPACES(81) + "============");
  if (!with_vat) {
    b.amounts.bases[2] = s - d;
    b.amounts.printed_bases[2] = b.amounts.final_amount;
    return;
  }
  b.lines.emplace_back();
  static constexpr const char* kLabels[3] = {"% MwSt aus ", "% MwSt (1) aus ",
                                             "% MwSt (2) aus "};
  for (int k = 0; k < 3; ++k) {
    a[k] -= dk[k];
    const double w = a[k] - a[k] * 100 / (rates[k] + 100);
    b.amounts.vat[k] = w;
    b.amounts.bases[k] = a[k] - w;
    b.amounts.printed_vat[k] = read_back(w);
    b.amounts.printed_bases[k] = runtime::ROUND2(read_back(a[k]) - read_back(w));
    if (a[k] == 0) continue;
    b.lines.push_back("          Im Betrag sind " + runtime::TRIM(rate_text(k)) + kLabels[k] +
                      with_currency(amount(a[k])) + " = " + with_currency(amount(w)) +
                      " enthalten.");
  }
  // Today's invoices also name the net amount of each rate: the printed gross amount less
  // the printed VAT, so that the figures on paper add up.
  if (!runtime::OLD_CURRENCY_MODE()) {
    for (int k = 0; k < 3; ++k) {
      if (a[k] == 0) continue;
      const double w = b.amounts.vat[k];
      b.lines.push_back("          Nettobetrag zu " + runtime::TRIM(rate_text(k)) + "%: " +
                        with_currency(amount(read_back(a[k]) - read_back(w))) + ", MwSt: " +
                        with_currency(amount(w)));
    }
  }
  b.lines.emplace_back();
}

}  // namespace

TotalsBlock totals_block(int invoice_type, const std::array<double, 3>& rate_sums) {
  TotalsBlock b;
  const std::array<double, 3> rates = vat_rates();
  if (invoice_type == kNetInvoice)
    net_block(b, rate_sums, rates);
  else
    gross_block(b, rate_sums, rates, invoice_type == kGrossInvoice);
  return b;
}

BookingAmounts booking_amounts() {
  const int last = LAST_USED_LINE();
  const WorkingSet& ws = working_set();
  const RateSums sums = rate_sums(std::span<const std::string>(ws.lines.data(),
                                                               static_cast<std::size_t>(last)));
  return totals_block(ws.type, sums.by_rate).amounts;
}

}  // namespace app::invoices
