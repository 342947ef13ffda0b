// Shared pieces of the open-item module: the file object and the texts of an item that
// several lists and boxes show. Internal to the module.
#pragma once

#include <string>

#include "recfiles/recfiles.h"
#include "vars/var.h"

namespace app::openitems {

inline constexpr int kNumberIndex = 1;    // ma_nr
inline constexpr int kCustomerIndex = 2;  // ma_kuid
inline constexpr int kListJob = 6;        // "OP-LISTEN"
inline constexpr int kDunningJob = 7;     // "MAHNUNGEN"

// "2_MAHN.DAT".
recfiles::XSAM& items();

// The current item's field, element k (1-based).
std::string item(vars::Var v, int k = 1);

// An amount as an 11-character text with "0.00" for zero, and the same without blanks.
std::string amount11(double value);
std::string trimmed_amount(double value);
// amount11 appended to a line put together in place.
void append_amount11(std::string& line, double value);
// n right-aligned in width (wider numbers keep their digits).
std::string count_text(int n, int width);

// Shows a file error of the open-item file; true when there was one.
bool report_failure();

}  // namespace app::openitems
