// Address labels on print job 4, with a test label to adjust the label stock first.
#include <string>

#include "app/customers/customer_functions.h"
#include "app/customers/customer_lists.h"
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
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
  if (edit_number_mask("Etiketten zu 1 Kunde:", " Anzahl: >|edit_num]< ") != 0) return;
  const int count = vars::V_GETINT("edit_num", 1);
  if (count <= 0) return;
  if (print::DR_JOB_OEFFNEN(kLabelJob) != 0) return;
  LABEL_TEST(status);
  for (int i = 0; status == 0 && i < count && print::DR_FEHLER() == 0; ++i) PRINT_LABEL();
  print::DR_SCHLIESSEN();
}

void labels_for_many_customers() {
  std::int16_t status = 0, type_filter = 0;
  choose_start("Kundenetiketten drucken ab:", "Kundenetiketten drucken:", status, type_filter);
  if (status != 0) return;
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
