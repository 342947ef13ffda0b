// The booking steps after a printed document: stock, journal with the customer's turnover,
// open item. Each step tells the booking run when it starts and how it ended.
#include <string>

#include "app/invoices/booking_run.h"
#include "app/articles/articles.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {


std::string xsam_failure(recfiles::XSAM& file) {
  return "Fehler " + std::to_string(file.error_code()) + " in " + file.file_name();
}

}  // namespace

// A number read from a record file stands as the file holds it, which need not be the
// padding of a number typed or copied into r_kuid: the numbers are compared without blanks.
bool recipient_number_is_loaded() {
  return runtime::TRIM(vars::V_GET(var::r_kuid, 1)) == runtime::TRIM(vars::V_GET(var::ku_id, 1));
}

bool recipient_is_customer() {
  return !all_blank(vars::V_GET(var::r_kuid, 1)) && recipient_number_is_loaded();
}

double amount_due(const BookingAmounts& amounts) {
  return runtime::ROUND2(amounts.final_amount - amounts.part_payment);
}

void BOOK_STOCK(BookAs as, BookingRun& run) {
  const bool out = as == BookAs::kInvoice;
  if (!runtime::ASKED_YES(out ? "Lagerverwaltung:\\Die Artikel im Lagerbestand\\ausbuchen (Abgang) (J/N)?\\"
                     : "Lagerverwaltung:\\Die Artikel im Lagerbestand\\einbuchen (Zugang) (J/N)?\\"))
    return run.skip(BookingStep::kStock);
  if (!run.start(BookingStep::kStock)) return;
  bool any_written = false;
  for (const std::string& line : working_set().lines) {
    const double q = runtime::TEXT_TO_REAL(field_text(line, kQuantityField));
    const std::string article = field_text(line, kArticleField);
    if (q == 0 || all_blank(article)) continue;
    const std::int16_t status = articles::book_stock(article, out ? -q : q);
    // An article that is not in the file is skipped; any other error was shown and ends
    // the booking.
    if (status == recfiles::xsam_error::kKeyNotFound || status == recfiles::xsam_error::kEmpty)
      continue;
    if (status != 0) {
      const std::string cause = xsam_failure(xsam_file(kArticleFile));
      if (any_written)
        run.fail(cause);
      else
        run.fail(cause, BookingStep::kStock);
      return;
    }
    any_written = true;
  }
  run.done(BookingStep::kStock);
}

bool BOOK_JOURNAL(BookAs as, const BookingAmounts& amounts, BookingRun& run) {
  if (!runtime::ASKED_YES("Rechnungsausgangsbuch:\\Den Vorgang im Rechnungsausgangsbuch\\eintragen (J/N)?\\")) {
    // What follows the journal line is not wanted either.
    for (BookingStep step : {BookingStep::kJournal, BookingStep::kNumberFile,
                             BookingStep::kTurnover, BookingStep::kEinvoice})
      run.skip(step);
    return false;
  }
  const bool invoice = as == BookAs::kInvoice;
  const double sign = invoice ? 1 : -1;
  openitems::JournalLine line;
  // Made a string first: assigned straight from the view, GCC 12's optimiser takes the copy
  // for a read of bytes never set.
  line.marker = std::string(invoice ? openitems::kInvoiceMarker : openitems::kCreditNoteMarker);
  line.number = vars::V_GET(var::r_nr, 1);
  line.date = vars::V_GET(var::r_datum, 1);
  line.document = (invoice ? "RECHNUNG " : "GUTSCHRIFT ") + vars::V_GET(var::r_nr, 1);
  line.final_amount = sign * amounts.final_amount;
  for (std::size_t k = 0; k < 3; ++k) {
    line.base[k] = sign * amounts.bases[k];
    line.vat[k] = sign * amounts.vat[k];
  }
  const bool customer = recipient_is_customer();
  line.name = customer ? vars::V_GET(var::ku_buha, 1) : std::string("Direktfakturierung");
  if (!run.start(BookingStep::kJournal)) return false;
  // A failed append takes back what it wrote.
  if (const int e = openitems::append_journal_line(line); e != 0) {
    run.fail(write_failure(openitems::kJournalFile, e), BookingStep::kJournal);
    return false;
  }
  run.done(BookingStep::kJournal);
  working_set().lines_unkept = false;
  // The number file names the last document in the journal: it follows the journal line at
  // once, so that a failed customer write below cannot leave it behind.
  if (!run.start(BookingStep::kNumberFile)) return false;
  const std::string number = runtime::TRIM(vars::V_GET(var::r_nr, 1)) + "\r\n";
  if (const int e = platform::write_whole_file(kInvoiceNumberFile, number); e != 0) {
    run.fail(write_failure(kInvoiceNumberFile, e), BookingStep::kNumberFile);
    return false;
  }
  run.done(BookingStep::kNumberFile);
  if (customer) {
    if (!run.start(BookingStep::kTurnover)) return false;
    const double turnover = vars::V_GETREAL(var::ku_umsatz, 1) + sign * amounts.final_amount;
    vars::V_SET(var::ku_umsatz, 1, runtime::AMOUNT_TEXT(turnover, 11, false));
    recfiles::XSAM& file = xsam_file(kCustomerFile);
    file.REWRITE();
    if (file.error_code() != 0) {
      recfiles::XSAM_REPORT(file);
      run.fail(xsam_failure(file));
      return false;
    }
    run.done(BookingStep::kTurnover);
  }
  return !run.failed();
}

void BOOK_DUNNING(BookAs as, const BookingAmounts& amounts, BookingRun& run) {
  runtime::CLEAR_SCREEN();
  if (as == BookAs::kCreditNote) {
    runtime::MESSAGE_BOX(0, 0,
                         "Mahnwesen:\\Der Posten muß im Mahnwesen\\von Hand gelöscht werden\\"
                         "wenn die Rechnung dort\\abgelegt wurde.\\"_cp);
    runtime::WAIT_KEY();
    return;
  }
  // An open item always has an amount: a paid-up invoice has none to dun.
  if (amount_due(amounts) == 0) {
    runtime::MESSAGE_BOX(0, 0,
                         "Mahnwesen:\\Die Rechnung ist ganz bezahlt\\(zu zahlen 0.00):\\"
                         "kein offener Posten.\\Bitte Taste drücken!\\"_cp);
    runtime::WAIT_KEY();
    return;
  }
  if (!runtime::ASKED_YES(std::string("Mahnwesen:\\Die Rechnung ins Mahnwesen\\übernehmen (J/N)?\\"_cp)))
    return run.skip(BookingStep::kOpenItem);
  for (std::string_view name : {"ma_nr", "ma_kuid", "ma_adr", "ma_stat", "ma_dat", "ma_bem",
                                "ma_vom", "ma_betrag", "ma_anrede", "ma_buhaid"})
    vars::V_CLEAR(name);
  vars::V_SET(var::ma_nr, 1, vars::V_GET(var::r_nr, 1));
  vars::V_SET(var::ma_kuid, 1, vars::V_GET(var::r_kuid, 1));
  for (int k = 1; k <= 6; ++k) vars::V_SET(var::ma_adr, k, vars::V_GET(var::r_adr, k));
  vars::V_SET(var::ma_vom, 1, vars::V_GET(var::r_datum, 1));
  vars::V_SET(var::ma_betrag, 1, runtime::AMOUNT_TEXT(amount_due(amounts), 11, true));
  if (recipient_is_customer()) {
    vars::V_SET(var::ma_buhaid, 1, vars::V_GET(var::ku_buha, 1));
    vars::V_SET(var::ma_anrede, 1, vars::V_GET(var::ku_anrede, 1));
  } else {
    vars::V_SET(var::ma_anrede, 1, "Sehr geehrte Damen und Herren,");
  }
  const int status = masks::run_standard_mask(
      "Mahnwesen:", {"", " Datum für 1. Mahnung:>|r_madat]< "_cp, ""}, 1);
  if (status < 0 || (status == runtime::key::kEsc && all_blank(vars::V_GET(var::r_madat, 1))))
    return run.skip(BookingStep::kOpenItem);
  vars::V_SET(var::ma_dat, 1, vars::V_GET(var::r_madat, 1));
  if (!run.start(BookingStep::kOpenItem)) return;
  // The file's report has named the failure.
  if (openitems::add_open_item() != 0)
    return run.fail(xsam_failure(xsam_file(kOpenItemFile)), BookingStep::kOpenItem);
  run.done(BookingStep::kOpenItem);
}

}  // namespace app::invoices
