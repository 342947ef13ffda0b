#include "app/openitems/item_file.h"

#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/record_place.h"
#include "app/shell/variables.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::openitems {

recfiles::XSAM& items() { return xsam_file(kOpenItemFile); }

std::string open_item_customer(std::string_view number) {
  KeptRecordPlace kept(items());
  items().SUCHE(kNumberIndex, number);
  if (items().error_code() != 0 || item(var::ma_nr) != vars::V_PAD(number, 8)) return {};
  return item(var::ma_kuid);
}

std::string item(vars::Var v, int k) { return vars::V_GET(v, k); }

std::string amount11(double value) { return runtime::AMOUNT_TEXT(value, 11, true); }

void append_amount11(std::string& line, double value) { runtime::append_amount_text(line, value, 11, true); }

std::string trimmed_amount(double value) { return runtime::TRIM(amount11(value)); }

std::string count_text(int n, int width) {
  std::string t = std::to_string(n);
  if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
  return t;
}

bool report_failure() {
  if (items().error_code() == 0) return false;
  recfiles::XSAM_REPORT(items());
  return true;
}

}  // namespace app::openitems
