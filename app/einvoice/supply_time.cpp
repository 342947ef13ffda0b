#include "app/einvoice/supply_time.h"

#include "runtime/text.h"

namespace app::einvoice {

namespace {

int two_digits(std::string_view t, std::size_t at) {
  const char a = t[at], b = t[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// "TT.MM.JJ" of a real day (a two-digit year is of the 2000s): the number YYMMDD for
// comparing, or -1.
int date_number(std::string_view t) {
  if (t.size() != 8 || t[2] != '.' || t[5] != '.') return -1;
  const int d = two_digits(t, 0), m = two_digits(t, 3), y = two_digits(t, 6);
  if (d < 1 || m < 1 || m > 12 || y < 0) return -1;
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d > kDays[m - 1] || (m == 2 && d == 29 && y % 4 != 0)) return -1;
  return y * 10000 + m * 100 + d;
}

}  // namespace

std::optional<SupplyTime> supply_time(std::string_view field) {
  const std::string t = runtime::TRIM(field);
  if (t.empty()) return SupplyTime{};
  if (date_number(t) >= 0) return SupplyTime{t, ""};
  if (t.size() != 17 || t[8] != '-') return std::nullopt;
  const std::string from = t.substr(0, 8), to = t.substr(9);
  const int a = date_number(from), b = date_number(to);
  if (a < 0 || b < a) return std::nullopt;
  return SupplyTime{from, to};
}

}  // namespace app::einvoice
