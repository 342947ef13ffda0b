#include <string>

#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "recfiles/select.h"
#include "runtime/long_text.h"
#include "vars/vars.h"

namespace app::customers {

std::int16_t PICK_CUSTOMER(std::string_view title) {
  vars::V_CLEAR(var::ku_such);
  runtime::LongText& search_mask = runtime::long_text_buffer(2);
  runtime::LongText& record_mask = runtime::long_text_buffer(3);
  runtime::LONG_TEXT_SET(search_mask, title, "\\\\ Suchbegriff:>|ku_such]< \\\\");
  runtime::LONG_TEXT_SET(record_mask,
                         "Kunde:\\\\ |ku_such] \\\\ |ku_adr[1] \\ |ku_adr[2] \\ |ku_adr[3] \\ ",
                         "|ku_adr[4] \\ |ku_adr[5] \\ |ku_adr[6] \\\\");
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  recfiles::SELECT(file, 1, search_mask, record_mask);
  return file.error_code();
}

}  // namespace app::customers
