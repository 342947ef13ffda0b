// The invoice archive "2_RNG.DAT": whole invoices saved from the working set, loaded back
// into it, deleted and listed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app::invoices {

// Lets the user choose an archived invoice (search mask titled `title`); 0 when one was
// chosen and read into the re_ variables, 27 for ESC, otherwise the record-file error.
[[nodiscard]] std::int16_t PICK_INVOICE(std::string_view title);

// The archive menu behind item 5 of the invoice menu; returns on 0 or ESC.
void archive_menu();

// The steps of the menu.
void save_invoice();
void load_invoice();
void delete_invoice();
void show_directory();
void print_directory();

// What the archive holds of an invoice number: whether it is there, the invoice type (1 to 3,
// 0 for a type this version does not know) and the customer number (blank for a recipient
// typed by hand). The archive's current record and the re_ variables stay as they were.
struct ArchivedInvoice {
  bool found = false;
  int type = 0;
  std::string customer;
};
ArchivedInvoice archived_invoice(std::string_view number);

// Copies between the working set and the re_ fields. Loading takes the type from
// `re_mwstyp` (offset 10 for this version; values below 10 come from an older version and
// have their line sums recomputed); true when such an older invoice had a line with a
// quantity and no price or a price and no quantity.
void invoice_to_record();
bool record_to_invoice();

}  // namespace app::invoices
