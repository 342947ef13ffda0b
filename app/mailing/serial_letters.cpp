// Letters to customers of the customer file: a serial letter to every customer from a
// chosen one on, optionally of one customer type and confirmed per address, and one letter
// to one chosen customer.
#include <string>

#include "app/customers/customers.h"
#include "app/mailing/dialogs.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/mailing/mailing.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "vars/vars.h"

namespace app::mailing {

namespace {

// The type filter: 0 for all types; -1 when the mask was left with ESC or failed.
int ask_customer_type() {
  vars::V_CLEAR(var::edit_num);
  const int status = masks::run_standard_mask("Mailing drucken:", {"", " Kundentyp: >|edit_num]< Leer=alle ", ""},
                              1);
  if (status == runtime::key::kEsc || status < 0) return -1;
  return vars::V_GETINT(var::edit_num, 1);
}

enum class Answer { kPrint, kSkip, kStop };

// Shows the current customer's address and asks whether to print to it.
Answer confirm_address() {
  if (masks::run_standard_mask("Mailing drucken:",
               {"", " Adresse:", " |ku_adr[1] ", " |ku_adr[2] ", " |ku_adr[3] ", " |ku_adr[4] ",
                " |ku_adr[5] ", " |ku_adr[6] ", "", " |ku_anrede] ", "", " Drucken (J/N)? ", ""},
               masks::kShowOnly) < 0)
    return Answer::kStop;
  const runtime::YesNo choice = runtime::CHOOSE_YES_NO();
  if (choice == runtime::YesNo::kEsc) return Answer::kStop;
  if (choice == runtime::YesNo::kNo) return Answer::kSkip;
  message("Text drucken:\\Bitte warten!\\");
  return Answer::kPrint;
}

}  // namespace

void serial_letter_all() {
  if (customers::PICK_CUSTOMER("Mailing drucken ab:") != 0) return;
  const int type = ask_customer_type();
  if (type < 0) return;
  message("Mailing drucken:\\Soll jede Adresse manuell\\bestätigt werden (J/N)?\\"_cp);
  const runtime::YesNo confirm = runtime::CHOOSE_YES_NO();
  if (confirm == runtime::YesNo::kEsc) return;
  const bool ask = confirm == runtime::YesNo::kYes;
  message("Mailing drucken:\\Bitte warten!\\");

  recfiles::XSAM& customers = xsam_file(kCustomerFile);
  // The print job is opened before the first letter only, so that a run that prints
  // nothing opens no output.
  bool opened = false;
  for (;;) {
    if (opened && print::DR_FEHLER() != 0) break;
    if (type == 0 || vars::V_GETINT(var::ku_typ, 1) == type) {
      const Answer answer = ask ? confirm_address() : Answer::kPrint;
      if (answer == Answer::kStop) break;
      if (answer == Answer::kPrint) {
        if (!opened) {
          if (print::DR_JOB_OEFFNEN(kLetterJob) != 0) return;
          opened = true;
        }
        print_letter();
        if (print::DR_FEHLER() != 0) break;
      }
    }
    customers.PLUS();
    if (customers.error_code() != 0) {
      if (customers.error_code() != recfiles::xsam_error::kPastEnd)
        recfiles::XSAM_REPORT(customers);
      break;
    }
  }
  if (opened) print::DR_SCHLIESSEN();
}

void letter_to_one_customer() {
  if (customers::PICK_CUSTOMER("Brief drucken:") != 0) return;
  message("Brief drucken:\\Bitte warten!\\");
  if (print::DR_JOB_OEFFNEN(kLetterJob) != 0) return;
  print_letter();
  print::DR_SCHLIESSEN();
}

}  // namespace app::mailing
