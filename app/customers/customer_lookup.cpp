// Customers found by their accounting name, for the exports.
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/record_place.h"
#include "app/shell/variables.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

std::string_view without_trailing_blanks(std::string_view t) {
  const std::size_t end = t.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : t.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> customers_with_accounting_name(std::string_view name) {
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  KeptRecordPlace kept(file);
  std::vector<std::string> ids;
  const std::string_view wanted = without_trailing_blanks(name);
  if (wanted.empty()) return ids;
  for (file.FIRST(1); file.error_code() == 0; file.PLUS())
    if (without_trailing_blanks(vars::V_GET(var::ku_buha, 1)) == wanted)
      ids.push_back(vars::V_GET(var::ku_id, 1));
  return ids;
}

}  // namespace app::customers
