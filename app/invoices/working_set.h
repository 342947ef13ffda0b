// The invoice working set: the r_ variables of the program, the invoice type and the 100
// invoice lines. It lives for the whole run and changes only through invoice entry, the
// archive and the recipient taken from the customer file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vars/var.h"

namespace app::invoices {

inline constexpr int kLineCount = 100;
// The number of the last document booked into the journal, proposed for a new invoice.
inline constexpr std::string_view kInvoiceNumberFile = "2_RENR.DAT";

struct WorkingSet {
  WorkingSet();
  std::int16_t type = 0;                      // kNoType until chosen, then 1..3
  std::array<std::string, kLineCount> lines;  // lines 1..100 at 0..99, 80 characters each
  // The lines changed since the invoice was last booked into the journal, saved in the
  // archive, cleared or loaded: leaving the program then would lose them.
  bool lines_unkept = false;

  std::string& line(int n) { return lines.at(static_cast<std::size_t>(n - 1)); }
};

WorkingSet& working_set();

// Empties lines, address, texts, number, discount, part payment, customer number and
// comment, sets the date to today and the type to 0, and proposes the number after the one
// of "2_RENR.DAT" (its first line) when the file exists: every number is used once.
// Payment terms, closing texts and the first dunning date stay. Returns the last booked
// number when no number follows it in 8 characters (nothing is proposed then), else empty.
std::string CLEAR_INVOICE();

// The number after a booked one: its trailing digits counted up with their width kept
// ("R27-007" R27-008, "R27-999" R27-1000); a number without digits stays as it is. Empty
// when the next number is longer than 8 characters.
std::string next_invoice_number(std::string_view last);

// The standard text of the master data that the header chose by number (payment terms
// r_zbe from st_bed, closing texts r_tex1/r_tex2 from st_tex); none for a number outside
// 1..10.
std::optional<std::string> chosen_text(vars::Var choice, vars::Var texts);

// The highest line number that is not the empty line, 0 when none is used.
int LAST_USED_LINE();

// The working set has used lines that were neither booked nor archived since they changed.
bool has_unkept_lines();

// Recomputes the sum field of line n (1..100). The caller shows the totals again.
void LINE_SUM(int n);

// The invoice number a number file proposes: its first line, ending at CR, LF or a DOS
// end-of-file mark.
std::string invoice_number_from(std::string_view file_bytes);

}  // namespace app::invoices
