// Address labels on print job 4, with a test label to adjust the label stock first.
#include <array>
#include <string>

#include "app/customers/customer_functions.h"
#include "app/customers/customer_lists.h"
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

constexpr int kLabelJob = 4;  // "KUNDENETIKETTEN"
const std::string kLabelIndent(8, ' ');

// One label: six lines at 12 characters per inch, each after the indent, between the line
// ends that move the stock on; the pitch is set back to 10 afterwards.
void print_label(const std::array<std::string, 6>& lines) {
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi12);
  for (const std::string& line : lines) {
    print::DRUCKAUSGABE() << kLabelIndent << line << std::flush;
    print::DR_SEQUENZ(print::slot::kNewLine);
  }
  print::DR_SEQUENZ(print::slot::kNewLine);
  print::DR_SEQUENZ(print::slot::kCpi10);
  print::DR_SEQUENZ(print::slot::kNewLine);
}

void print_test_label() {
  const std::string edge = "+" + std::string(38, '-') + "+";
  const std::string side = "I" + std::string(38, ' ') + "I";
  print_label({edge, side, side, side, side, edge});
}

}  // namespace

void PRINT_LABEL() {
  std::array<std::string, 6> lines;
  for (int k = 1; k <= 6; ++k) lines[static_cast<std::size_t>(k - 1)] = vars::V_GET(var::ku_adr, k);
  print_label(lines);
}

std::int16_t LABEL_TEST() {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Etiketten - Probedruck:\\Leertaste - Probeetikett\\"
                       "ENTER     - Etiketten drucken\\ESC       - Abbrechen\\");
  for (;;) {
    const int choice = runtime::CHOOSE_KEY(" \r");
    if (choice != 1) return choice == 2 ? 0 : 27;
    print_test_label();
    if (print::DR_FEHLER() != 0) return -1;
  }
}

void labels_for_one_customer() {
  if (PICK_CUSTOMER("Etiketten zu 1 Kunde:") != 0) return;
  if (edit_number_mask("Etiketten zu 1 Kunde:", " Anzahl: >|edit_num]< ") != 0) return;
  const int count = vars::V_GETINT(var::edit_num, 1);
  if (count <= 0) return;
  if (print::DR_JOB_OEFFNEN(kLabelJob) != 0) return;
  const std::int16_t status = LABEL_TEST();
  for (int i = 0; status == 0 && i < count && print::DR_FEHLER() == 0; ++i) PRINT_LABEL();
  print::DR_SCHLIESSEN();
}

void labels_for_many_customers() {
  std::int16_t type_filter = 0;
  std::int16_t status =
      choose_start("Kundenetiketten drucken ab:", "Kundenetiketten drucken:", type_filter);
  if (status != 0) return;
  if (print::DR_JOB_OEFFNEN(kLabelJob) != 0) return;
  status = LABEL_TEST();
  if (status == 0) {
    // From the chosen customer to the end of the file; the first print error stops.
    do {
      if (passes_type_filter(type_filter)) PRINT_LABEL();
    } while (print::DR_FEHLER() == 0 && next_customer() == 0);
  }
  print::DR_SCHLIESSEN();
}

}  // namespace app::customers
