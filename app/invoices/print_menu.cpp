// The print menu: which document, whether as a duplicate, and the bookings that follow.
#include <string>

#include "app/einvoice/einvoice.h"
#include "app/invoices/booking_run.h"
#include "app/invoices/entry.h"
#include "app/invoices/hybrid_pdf.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

constexpr int kDuplicateRole = 13, kPlainRole = 7;
constexpr int kItemColumn = 21, kDuplicateRow = 12;

struct Titles {
  const char* normal;
  const char* duplicate;
};

void draw_menu() {
  runtime::CLEAR_SCREEN();
  runtime::DRAW_BOX(18, 2, 36, 15, "Druckprogramme:");
  static constexpr const char* kItems[] = {
      "<1> Druck als Angebot", "<2> Druck als Lieferschein", "<3> Druck als Rechnung",
      "<4> Druck als Gutschrift", "<5> Duplikat", "<6> Sondertext", "<0> zum Rechnungseingabemenu"};
  int row = 4;
  for (const char* item : kItems) {
    runtime::WRITE_AT(row, kItemColumn, item);
    row += 2;
  }
}

// The e-invoice after the journal line, as a step of the booking when one is to be written;
// returns the text of its box; *issued names the file when the folder holds it.
std::string book_einvoice(BookAs as, const BookingPlan& plan, BookingRun& run, std::string* issued) {
  if (!plan.einvoice_bytes) return WRITE_BOOKED_EINVOICE(as, plan.amounts, false, issued);
  if (!run.start(BookingStep::kEinvoice)) return {};
  std::string box = WRITE_BOOKED_EINVOICE(as, plan.amounts, false, issued);
  run.done(BookingStep::kEinvoice);
  return box;
}

// Stock, journal and open item, each after its question, with the amounts of this invoice;
// nothing when a check before the first write fails. The e-invoice is written right after
// the journal line; its box waits until the last question is answered, so that answers
// typed ahead keep their meaning. *issued names the e-invoice file of this document when the
// folder holds it.
void book(BookAs as, bool stock_only = false, std::string* issued = nullptr) {
  const BookingPlan plan = plan_booking(as, stock_only);
  if (!booking_may_start(plan)) return;
  BookingRun run;
  if (!run.begin(plan)) return;
  BOOK_STOCK(as, run);
  std::string einvoice_box;
  if (!stock_only && !run.failed())
    einvoice_box = BOOK_JOURNAL(as, plan.amounts, run) ? book_einvoice(as, plan, run, issued)
                                                       : einvoice::EINVOICE_NOT_BOOKED();
  if (!stock_only && !run.failed()) BOOK_DUNNING(as, plan.amounts, run);
  run.finish();
  if (!run.failed()) einvoice::SHOW_EINVOICE_BOX(einvoice_box);
}

// Prints under the document's name (for a "#" in a PDF channel's device); the PDF made
// with its run kept for a hybrid file, if any.
std::optional<print::SpooledPdf> print_named(PrintMode mode, std::string_view title,
                                             print::DocumentName name) {
  print::DR_DOKUMENT(std::move(name));
  PRINT_DOCUMENT(mode, title);
  print::DR_DOKUMENT({});  // a job that was not opened leaves nothing for the next one
  return print::DR_GESPOOLT();
}

// The invoice type must be known before a totals block can be printed; a type other than
// 1..3 (an archived invoice may bring one) is asked again.
bool type_known() {
  WorkingSet& ws = working_set();
  if (ws.type >= kNetInvoice && ws.type <= kGrossWithoutVat) return true;
  ws.type = kNoType;
  return choose_type();
}

void print_offer(bool duplicate) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Druck Angebot:\\<1> Angebot mit Summen\\<2> Angebot ohne Summen\\");
  const int choice = runtime::CHOOSE_KEY("12");
  if (choice < 1) return;
  print_named(choice == 1 ? PrintMode::kWithTotals : PrintMode::kPricesOnly,
              duplicate ? "ANGEBOTSDUPLIKAT" : "ANGEBOT",
              document_name(PrintedAs::kOther, duplicate, "-A"));
}

void print_special() {
  vars::V_CLEAR(var::edit_40);
  const int status =
      masks::run_standard_mask("Titelzeile für Rechnung:"_cp, {"", " >|edit_40[1]< ", ""}, 1);
  if (status < 0 || status == runtime::key::kEsc) return;
  std::string title = vars::V_GET(var::edit_40, 1);
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);

  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Druckart der Rechnung:\\Sollen Preise und Zahlungsbedingungen\\"
                       "ausgedruckt werden (J/N/ESC)?\\");
  const runtime::YesNo choice = runtime::CHOOSE_YES_NO();
  if (choice == runtime::YesNo::kEsc) return;
  print_named(choice == runtime::YesNo::kYes ? PrintMode::kWithTotals : PrintMode::kWithoutPrices, title,
              document_name(PrintedAs::kOther, true));
  if (!printed_for_booking()) return;

  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Vorgang verbuchen:\\<1> Wie Rechnung\\<2> Wie Gutschrift\\"
                       "<0> Nicht verbuchen\\");
  const int booking = runtime::CHOOSE_KEY("120");
  if (booking == 1) book(BookAs::kInvoice);
  if (booking == 2) book(BookAs::kCreditNote);
}

void run_item(int item, bool duplicate) {
  if (!type_known()) return;
  switch (item) {
    case 1:
      print_offer(duplicate);
      break;
    case 2:
      print_named(PrintMode::kWithoutPrices, duplicate ? "LIEFERSCHEINDUPLIKAT" : "LIEFERSCHEIN",
                  document_name(PrintedAs::kOther, duplicate, "-L"));
      if (!duplicate) book(BookAs::kInvoice, true);
      break;
    case 3:
    case 4: {
      const BookAs as = item == 3 ? BookAs::kInvoice : BookAs::kCreditNote;
      const bool invoice = as == BookAs::kInvoice;
      const std::optional<print::SpooledPdf> pdf = print_named(
          PrintMode::kWithTotals,
          invoice ? (duplicate ? "RECHNUNGSDUPLIKAT" : "RECHNUNG")
                  : (duplicate ? "GUTSCHRIFTDUPLIKAT" : "GUTSCHRIFT"),
          document_name(invoice ? PrintedAs::kInvoice : PrintedAs::kCreditNote, duplicate));
      // The hybrid PDF is made once its e-invoice is in the folder: after the journal step
      // of the booking, or right away for a duplicate whose working set still gives it.
      std::string issued;
      if (duplicate)
        einvoice::SHOW_EINVOICE_BOX(WRITE_BOOKED_EINVOICE(as, booking_amounts(), true, &issued));
      else
        book(as, false, &issued);
      finish_hybrid(pdf, issued, as);
      break;
    }
    case 6:
      print_special();
      break;
  }
}

}  // namespace

void print_menu() {
  if (!recipient_number_is_loaded()) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Druckprogramme:\\Wenn die Rechnung beim Drucken\\auch verbucht werden soll,\\"
                         "dann bitte nochmal den Kunden\\mit Punkt <1> Anwählen, damit\\"
                         "die Zuordnung zum Kunden\\korrekt erfolgen kann.\\"_cp);
    if (runtime::READ_KEY() == std::string(1, runtime::key::kEsc)) return;
  }
  for (;;) {
    bool duplicate = false;
    draw_menu();
    int item;
    // The duplicate key toggles the flag in place and waits for the next key.
    while ((item = runtime::CHOOSE_KEY("1234560")) == 5) {
      duplicate = !duplicate;
      runtime::USE_ROLE(duplicate ? kDuplicateRole : kPlainRole);
      runtime::WRITE_AT(kDuplicateRow, kItemColumn, "<5> Duplikat               ");
    }
    if (item < 1 || item == 7) return;
    run_item(item, duplicate);
  }
}

}  // namespace app::invoices
