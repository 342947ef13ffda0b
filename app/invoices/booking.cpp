// The booking steps after a printed document: stock, journal with the customer's turnover,
// open item.
#include <string>

#include "app/articles/articles.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

bool asked_yes(std::string_view question) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, question);
  return runtime::CHOOSE_KEY("nNjJ") > 2;
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void write_invoice_number_file() {
  const std::string bytes = trimmed(vars::V_GET("r_nr", 1)) + "\r\n";
  if (const int e = platform::write_whole_file(kInvoiceNumberFile, bytes); e != 0)
    runtime::RUN_ERROR(e);
}

}  // namespace

bool recipient_is_customer() {
  const std::string id = vars::V_GET("r_kuid", 1);
  return !all_blank(id) && id == vars::V_GET("ku_id", 1);
}

void BOOK_STOCK(BookAs as) {
  const bool out = as == BookAs::kInvoice;
  if (!asked_yes(out ? "Lagerverwaltung:\\Die Artikel im Lagerbestand\\ausbuchen (Abgang) (J/N)?\\"
                     : "Lagerverwaltung:\\Die Artikel im Lagerbestand\\einbuchen (Zugang) (J/N)?\\"))
    return;
  for (const std::string& line : working_set().lines) {
    const double q = runtime::TEXT_TO_REAL(field_text(line, kQuantityField));
    const std::string article = field_text(line, kArticleField);
    if (q == 0 || all_blank(article)) continue;
    const std::int16_t status = articles::book_stock(article, out ? -q : q);
    // An article that is not in the file is skipped; any other error was shown and ends
    // the step.
    if (status != 0 && status != recfiles::xsam_error::kKeyNotFound &&
        status != recfiles::xsam_error::kEmpty)
      return;
  }
}

bool BOOK_JOURNAL(BookAs as, const BookingAmounts& amounts) {
  if (!asked_yes("Rechnungsausgangsbuch:\\Den Vorgang im Rechnungsausgangsbuch\\eintragen (J/N)?\\"))
    return false;
  const bool invoice = as == BookAs::kInvoice;
  const double sign = invoice ? 1 : -1;
  openitems::JournalLine line;
  line.marker = invoice ? openitems::kInvoiceMarker : openitems::kCreditNoteMarker;
  line.number = vars::V_GET("r_nr", 1);
  line.date = vars::V_GET("r_datum", 1);
  line.document = (invoice ? "RECHNUNG " : "GUTSCHRIFT ") + vars::V_GET("r_nr", 1);
  line.final_amount = sign * amounts.final_amount;
  for (std::size_t k = 0; k < 3; ++k) {
    line.base[k] = sign * amounts.bases[k];
    line.vat[k] = sign * amounts.vat[k];
  }
  const bool customer = recipient_is_customer();
  line.name = customer ? vars::V_GET("ku_buha", 1) : std::string("Direktfakturierung");
  openitems::append_journal_line(line);
  working_set().lines_unkept = false;
  // The number file names the last document in the journal: it follows the journal line at
  // once, so that a failed customer write below cannot leave it behind.
  write_invoice_number_file();
  if (customer) {
    const double turnover = vars::V_GETREAL("ku_umsatz", 1) + sign * amounts.final_amount;
    vars::V_SET("ku_umsatz", 1, runtime::AMOUNT_TEXT(turnover, 11, false));
    recfiles::XSAM& file = xsam_file(kCustomerFile);
    file.REWRITE();
    recfiles::XSAM_REPORT(file);
  }
  return true;
}

void BOOK_DUNNING(BookAs as, const BookingAmounts& amounts) {
  runtime::CLEAR_SCREEN();
  if (as == BookAs::kCreditNote) {
    runtime::MESSAGE_BOX(0, 0,
                         "Mahnwesen:\\Der Posten muß im Mahnwesen\\von Hand gelöscht werden\\"
                         "wenn die Rechnung dort\\abgelegt wurde.\\"_cp);
    runtime::WAIT_KEY();
    return;
  }
  if (!asked_yes(std::string("Mahnwesen:\\Die Rechnung ins Mahnwesen\\übernehmen (J/N)?\\"_cp))) return;
  for (std::string_view name : {"ma_nr", "ma_kuid", "ma_adr", "ma_stat", "ma_dat", "ma_bem",
                                "ma_vom", "ma_betrag", "ma_anrede", "ma_buhaid"})
    vars::V_CLEAR(name);
  vars::V_SET("ma_nr", 1, vars::V_GET("r_nr", 1));
  vars::V_SET("ma_kuid", 1, vars::V_GET("r_kuid", 1));
  for (int k = 1; k <= 6; ++k) vars::V_SET("ma_adr", k, vars::V_GET("r_adr", k));
  vars::V_SET("ma_vom", 1, vars::V_GET("r_datum", 1));
  vars::V_SET("ma_betrag", 1,
              runtime::AMOUNT_TEXT(amounts.final_amount - amounts.part_payment, 11, true));
  if (recipient_is_customer()) {
    vars::V_SET("ma_buhaid", 1, vars::V_GET("ku_buha", 1));
    vars::V_SET("ma_anrede", 1, vars::V_GET("ku_anrede", 1));
  } else {
    vars::V_SET("ma_anrede", 1, "Sehr geehrte Damen und Herren,");
  }
  const int status = masks::run_standard_mask(
      "Mahnwesen:", {"", " Datum für 1. Mahnung:>|r_madat]< "_cp, ""}, 1);
  if (status < 0) return;
  if (status == runtime::key::kEsc && all_blank(vars::V_GET("r_madat", 1))) return;
  vars::V_SET("ma_dat", 1, vars::V_GET("r_madat", 1));
  openitems::add_open_item();
}

}  // namespace app::invoices
