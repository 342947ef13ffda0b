// The letter on the letterhead, and printing it to an address typed for it.
#include <string>

#include "app/mailing/dialogs.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/mailing/mailing.h"
#include "app/shell/data_files.h"
#include "app/shell/letterhead.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/keys.h"
#include "runtime/text.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::mailing {

namespace {

void text(std::string_view t) { print::DRUCKAUSGABE() << t; }

void new_lines(int n) {
  for (int i = 0; i < n; ++i) print::DR_SEQUENZ(print::slot::kNewLine);
}

}  // namespace

void print_letter() {
  const WorkingText& letter = working_text();
  message("Text drucken:\\Bitte warten!\\");
  // The letterhead leaves the printer at 12 characters per inch.
  PRINT_LETTERHEAD(var::ku_adr);
  text(runtime::SPACES(9) + letter.subject + runtime::SPACES(5) + vars::V_GET(var::st_ort, 1) +
       vars::V_GET(vars::datum, 1));
  new_lines(3);
  print::DR_SEQUENZ(print::slot::kCpi10);
  text(runtime::SPACES(8) + vars::V_GET(var::ku_anrede, 1));
  new_lines(2);
  for (int k = 1; k <= kEditedLines; ++k) {
    text(runtime::SPACES(8) + letter.lines[static_cast<std::size_t>(k - 1)]);
    new_lines(1);
  }
  print::DR_SEQUENZ(print::slot::kFormFeed);
}

void print_to_typed_address() {
  // The customer fields serve as the input fields: nothing of the customer read last may
  // remain in them.
  xsam_file(kCustomerFile).CLEARVARS();
  const int status = masks::run_standard_mask("Einen Text drucken:",
                              {"", " Empfänger: "_cp, " >|ku_adr[1]< ", " >|ku_adr[2]< ",
                               " >|ku_adr[3]< ", " >|ku_adr[4]< ", " >|ku_adr[5]< ",
                               " >|ku_adr[6]< ", "", " Anrede: ", " >|ku_anrede]< ", ""},
                              1);
  if (status == runtime::key::kEsc || status < 0) return;
  if (print::DR_JOB_OEFFNEN(kLetterJob) != 0) return;
  print_letter();
  print::DR_SCHLIESSEN();
}

}  // namespace app::mailing
