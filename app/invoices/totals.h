// Sums over the invoice lines by VAT rate, and the running totals the line editor shows.
// The printed documents build their totals block on the same rate sums.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace app::invoices {

// Line sums added up by the rate their VAT key selects (index 0..2 = rate 1..3).
struct RateSums {
  std::array<double, 3> by_rate{};
  double total() const { return by_rate[0] + by_rate[1] + by_rate[2]; }
};

// The sums of the given lines (their sum fields read as numbers).
RateSums rate_sums(std::span<const std::string> lines);

// The three VAT rates of the master data in percent.
std::array<double, 3> vat_rates();

struct RunningTotals {
  double sum = 0;      // T: all line sums
  double payable = 0;  // G less the invoice discount on G, G being T plus VAT on a net invoice
};

// The running totals of lines 1 .. last used line: on a net invoice each rate's VAT is
// rounded to cents and added; the invoice discount (percent) applies to that gross figure.
RunningTotals running_totals(std::span<const std::string> used_lines, int invoice_type,
                             const std::array<double, 3>& rates, double discount_percent);
// The same for the invoice working set with the master-data rates and `r_rabatt`.
RunningTotals running_totals();

}  // namespace app::invoices
