// Address labels on print job 4, with a test label to adjust the label stock first.
#include <string>

#include "app/customers/customer_functions.h"
#include "app/customers/customer_lists.h"
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "masks/masks.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

constexpr int kLabelJob = 4;  // "KUNDENETIKETTEN"
const std::string kLabelIndent(8, ' ');

void print_line(std::string_view text) {
  print::DRUCKAUSGABE() << text << std::flush;
  print::DR_SEQUENZ(print::slot::kNewLine);
}

void print_test_label() {
  const std::string edge = kLabelIndent + "+" + std::string(38, '-') + "+";
  const std::string side = kLabelIndent + "I" + std::string(38, ' ') + "I";
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi12);
  print_line(edge);
  for (int i = 0; i < 4; ++i) print_line(side);
  print_line(edge);
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi10);
  print::DR_SEQUENZ(print::slot::kNewLine);
}

// A mask of one number field in edit_num; false when it was left with ESC or failed.
bool edit_number_mask(std::string_view title, std::string_view line) {
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, line);
  masks::MASKE_ZEILE(m, "");
  if (m.status == 0) masks::MASKE_EDIT(m, 1);
  if (m.status < 0) {
    m.FEHLER_MELDEN();
    return false;
  }
  return m.status != 27;
}

}  // namespace

void PRINT_LABEL() {
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi12);
  for (int k = 1; k <= 6; ++k) print_line(kLabelIndent + vars::V_GET("ku_adr", k));
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi10);
  print::DR_SEQUENZ(print::slot::kNewLine);
}

void LABEL_TEST(std::int16_t& status) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Etiketten - Probedruck:\\Leertaste - Probeetikett\\"
                       "ENTER     - Etiketten drucken\\ESC       - Abbrechen\\");
  for (;;) {
    const int choice = runtime::CHOOSE_KEY(" \r");
    if (choice != 1) {
      status = choice == 2 ? 0 : 27;
      return;
    }
    print_test_label();
    if (print::DR_FEHLER() != 0) {
      status = -1;
      return;
    }
  }
}

void labels_for_one_customer() {
  std::int16_t status = 0;
  PICK_CUSTOMER("Etiketten zu 1 Kunde:", status);
  if (status != 0) return;
  if (!edit_number_mask("Etiketten zu 1 Kunde:", " Anzahl: >|edit_num]< ")) return;
  const int count = vars::V_GETINT("edit_num", 1);
  if (count <= 0) return;
  if (print::DR_JOB_OEFFNEN(kLabelJob) != 0) return;
  LABEL_TEST(status);
  for (int i = 0; status == 0 && i < count && print::DR_FEHLER() == 0; ++i) PRINT_LABEL();
  print::DR_SCHLIESSEN();
}

void labels_for_many_customers() {
  std::int16_t status = 0;
  PICK_CUSTOMER("Kundenetiketten drucken ab:", status);
  if (status != 0) return;
  vars::V_CLEAR("edit_num");
  if (!edit_number_mask("Kundenetiketten drucken:", " Kundentyp: >|edit_num]< Leer=alle "))
    return;
  const std::int16_t type_filter = vars::V_GETINT("edit_num", 1);
  if (print::DR_JOB_OEFFNEN(kLabelJob) != 0) return;
  LABEL_TEST(status);
  if (status == 0) {
    // From the chosen customer to the end of the file; the first print error stops.
    do {
      if (passes_type_filter(type_filter)) PRINT_LABEL();
    } while (print::DR_FEHLER() == 0 && next_customer() == 0);
  }
  print::DR_SCHLIESSEN();
}

}  // namespace app::customers
