// The time of supply of the invoice header (`r_leistung`): blank (the invoice date), one
// date "TT.MM.JJ", or a period "TT.MM.JJ-TT.MM.JJ" whose end is not before its start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app::einvoice {

struct SupplyTime {
  std::string from;  // "TT.MM.JJ"; empty for a blank field
  std::string to;    // the end of a period; empty for a single date
};

// The field read, or nothing when it is neither blank nor a valid date or period.
std::optional<SupplyTime> supply_time(std::string_view field);

}  // namespace app::einvoice
