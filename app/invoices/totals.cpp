#include "app/invoices/totals.h"

#include "app/invoices/invoice_line.h"
#include "app/invoices/working_set.h"
#include "app/shell/variables.h"
#include "runtime/numbers.h"
#include "vars/vars.h"

namespace app::invoices {

RateSums rate_sums(std::span<const std::string> lines) {
  RateSums sums;
  for (const std::string& line : lines)
    sums.by_rate[static_cast<std::size_t>(vat_rate_slot(line))] +=
        runtime::TEXT_TO_REAL(field_text(line, kSumField));
  return sums;
}

std::array<double, 3> vat_rates() {
  return {vars::V_GETREAL(var::st_mwst, 1), vars::V_GETREAL(var::st_mwst, 2), vars::V_GETREAL(var::st_mwst, 3)};
}

RunningTotals running_totals(std::span<const std::string> used_lines, int invoice_type,
                             const std::array<double, 3>& rates, double discount_percent) {
  const RateSums sums = rate_sums(used_lines);
  RunningTotals totals;
  totals.sum = sums.total();
  double gross = totals.sum;
  if (invoice_type == kNetInvoice) {
    for (std::size_t k = 0; k < 3; ++k) gross += runtime::ROUND2(sums.by_rate[k] * rates[k] / 100);
  }
  const double r = discount_percent / 100;
  totals.payable = gross - runtime::ROUND2(gross * r);
  return totals;
}

RunningTotals running_totals() {
  const WorkingSet& set = working_set();
  const std::span<const std::string> used(set.lines.data(), static_cast<std::size_t>(LAST_USED_LINE()));
  return running_totals(used, set.type, vat_rates(), vars::V_GETREAL(var::r_rabatt, 1));
}

}  // namespace app::invoices
