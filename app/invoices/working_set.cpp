#include "app/invoices/working_set.h"

#include <cerrno>

#include "app/invoices/invoice_line.h"
#include "app/shell/variables.h"
#include "platform/dos_files.h"
#include "runtime/context.h"
#include "runtime/files.h"
#include "runtime/startup.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

// Only the start of the first line is kept (the number is 8 characters); the rest of the
// file is not read.
constexpr std::size_t kReadLimit = 256;

std::string read_invoice_number() {
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kInvoiceNumberFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  return invoice_number_from(bytes);
}

}  // namespace

WorkingSet::WorkingSet() { lines.fill(empty_line()); }

WorkingSet& working_set() { return runtime::ctx().module<WorkingSet>(); }

std::string invoice_number_from(std::string_view file_bytes) {
  // The line ends at CR or LF, so CR LF and LF files read alike.
  const std::size_t end = file_bytes.find_first_of(std::string_view("\r\n\x1a", 3));
  return std::string(file_bytes.substr(0, end));
}

std::string next_invoice_number(std::string_view last) {
  std::string n(last);
  n.erase(n.find_last_not_of(' ') + 1);
  std::size_t i = n.size();
  while (i > 0 && n[i - 1] >= '0' && n[i - 1] <= '9') --i;
  if (i == n.size()) return n;
  // Count up from the last digit; a carry out of the first digit adds a "1" in front.
  std::size_t k = n.size();
  while (k > i && n[k - 1] == '9') n[--k] = '0';
  if (k > i)
    ++n[k - 1];
  else
    n.insert(i, 1, '1');
  return n.size() <= 8 ? n : std::string();
}

std::string CLEAR_INVOICE() {
  WorkingSet& set = working_set();
  vars::V_CLEAR(var::r_adr);
  vars::V_CLEAR(var::r_text);
  set.lines.fill(empty_line());
  for (std::string_view name : {"r_abschlag", "r_nr", "r_rabatt", "r_kuid"}) vars::V_CLEAR(name);
  vars::V_SET(var::r_datum, 1, vars::V_GET(vars::datum, 1));
  vars::V_CLEAR(var::r_kommentar);
  vars::V_CLEAR(var::r_leistung);
  vars::V_CLEAR(var::r_bestellnr);
  set.type = kNoType;
  set.lines_unkept = false;
  if (!runtime::FILE_EXISTS(kInvoiceNumberFile)) return {};
  const std::string last = read_invoice_number();
  const std::string next = next_invoice_number(last);
  vars::V_SET(var::r_nr, 1, next);
  return next.empty() && !all_blank(last) ? last : std::string();
}

int LAST_USED_LINE() {
  const WorkingSet& set = working_set();
  for (int n = kLineCount; n >= 1; --n)
    if (is_used(set.lines[static_cast<std::size_t>(n - 1)])) return n;
  return 0;
}

bool has_unkept_lines() { return working_set().lines_unkept && LAST_USED_LINE() > 0; }

void LINE_SUM(int n) {
  std::string& line = working_set().line(n);
  set_field_text(line, kSumField, line_sum_text(line));
}

std::optional<std::string> chosen_text(vars::Var choice, vars::Var texts) {
  const int n = vars::V_GETINT(choice, 1);
  if (n < 1 || n > 10) return std::nullopt;
  return vars::V_GET(texts, n);
}

}  // namespace app::invoices
