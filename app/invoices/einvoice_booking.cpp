// The invoice working set handed to the e-invoice: its lines read field by field, the
// booking's printed amounts and recipient, and the checks of an invoice number against
// what was booked and issued before.
#include <array>
#include <string>

#include "app/einvoice/buyer.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/seller_variables.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/totals.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "runtime/currency.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

std::vector<einvoice::TableLine> table_lines() {
  std::vector<einvoice::TableLine> out;
  const WorkingSet& ws = working_set();
  // Line numbers count from 1 and the vector from 0. Lines before the last used one are passed on
  // unfiltered, so n stays the line's number in the working set.
  for (int n = 1; n <= LAST_USED_LINE(); ++n) {
    const std::string& l = ws.lines[static_cast<std::size_t>(n - 1)];
    out.push_back({n, field_text(l, kArticleField), field_text(l, kQuantityField),
                   field_text(l, kUnitField), field_text(l, kTextField),
                   field_text(l, kVatKeyField), field_text(l, kDiscountField),
                   field_text(l, kPriceField), field_text(l, kSumField), sum_fits(l)});
  }
  return out;
}

// The date of the journal's invoice line of a number, empty when it has none.
std::string invoice_date_in_journal(const std::string& number) {
  // The journal's numbers are trimmed before comparing, so the number passed in must have no outer
  // blanks. The first matching invoice line wins; lines with another marker are passed over.
  if (number.empty()) return {};
  for (const openitems::JournalLine& l : openitems::read_journal())
    if (l.marker == openitems::kInvoiceMarker && runtime::TRIM(l.number) == number) return l.date;
  return {};
}

einvoice::InvoiceData invoice_data() {
  einvoice::InvoiceData d;
  d.number = vars::V_GET(var::r_nr, 1);
  d.date = vars::V_GET(var::r_datum, 1);
  d.supply_time = vars::V_GET(var::r_leistung, 1);
  d.order_reference = vars::V_GET(var::r_bestellnr, 1);
  // The variables are indexed from 1: address[0] comes from r_adr 1. The size of the array in
  // InvoiceData decides how many are read.
  for (std::size_t k = 0; k < d.address.size(); ++k)
    d.address[k] = vars::V_GET(var::r_adr, static_cast<int>(k) + 1);
  for (std::size_t k = 0; k < d.texts.size(); ++k)
    d.texts[k] = vars::V_GET(var::r_text, static_cast<int>(k) + 1);
  // A text that was not chosen becomes an empty string, as do the payment terms below.
  d.closing_texts = {chosen_text(var::r_tex1, var::st_tex).value_or(""),
                     chosen_text(var::r_tex2, var::st_tex).value_or("")};
  d.discount_percent = vars::V_GETREAL(var::r_rabatt, 1);
  d.payment_terms = chosen_text(var::r_zbe, var::st_bed).value_or("");
  d.vat_rates = vat_rates();
  return d;
}

einvoice::CustomerData customer_data() {
  // Filled by position, so the order must follow the fields of CustomerData.
  return {vars::V_GET(var::ku_id, 1),
          vars::V_GET(var::ku_tel, 2),
          {vars::V_GET(var::ku_bem, 1), vars::V_GET(var::ku_bem, 2), vars::V_GET(var::ku_bem, 3)}};
}

}  // namespace

// True lets the booking go on. An empty number passes without a question, since there is nothing
// to look up.
bool NUMBER_MAY_BE_BOOKED() {
  const std::string number = runtime::TRIM(vars::V_GET(var::r_nr, 1));
  if (number.empty()) return true;
  // Either trace is enough: an issued e-invoice or a journal line. Unlike invoice_date_in_journal,
  // this takes lines of any marker, so a credit note with the number also leads to the question.
  bool booked = einvoice::EINVOICE_ISSUED(number);
  for (const openitems::JournalLine& l : openitems::read_journal())
    booked = booked || runtime::TRIM(l.number) == number;
  if (!booked) return true;
  // The user has the last word: a yes books the number again.
  return runtime::ASKED_YES("Die Rechnung Nr " + number + " ist schon gebucht.\\Trotzdem buchen (J/N)?\\");
}

einvoice::Booking einvoice_booking(BookAs as, const BookingAmounts& amounts) {
  einvoice::Booking b;
  // Everything but kInvoice becomes a credit note.
  b.kind = as == BookAs::kInvoice ? einvoice::DocumentKind::kInvoice
                                  : einvoice::DocumentKind::kCreditNote;
  b.invoice_type = working_set().type;
  b.invoice = invoice_data();
  b.lines = table_lines();
  // The amounts are handed over as the booking printed them, not added up again from the lines, so
  // the e-invoice can be held against the paper.
  b.printed = {amounts.printed_bases, amounts.printed_vat, amounts.final_amount,
               amounts.part_payment};
  // With another recipient the loaded customer's data must stay out, so b.customer keeps its
  // defaults.
  b.to_customer = recipient_is_customer();
  if (b.to_customer) b.customer = customer_data();
  // A credit note names the invoice it corrects in its texts; the date comes from that invoice's
  // journal line and stays empty when there is none.
  if (as == BookAs::kCreditNote)
    b.corrected_invoice_date =
        invoice_date_in_journal(einvoice::corrected_invoice_number(b.invoice.texts));
  return b;
}

// Builds the data afresh from the working set and the loaded customer, so both must still be those
// of the booked document. The duplicate flag changes only the kind of issue passed on.
std::string WRITE_BOOKED_EINVOICE(BookAs as, const BookingAmounts& amounts, bool duplicate,
                                  std::string* issued) {
  return einvoice::WRITE_EINVOICE(einvoice_booking(as, amounts),
                                  duplicate ? einvoice::Issue::kDuplicate : einvoice::Issue::kBooking,
                                  issued);
}

std::string recipient_vat_id() {
  // Empty when the loaded customer is not the recipient, whose remarks would give the wrong
  // buyer's number, and in old currency mode.
  if (!recipient_is_customer() || runtime::OLD_CURRENCY_MODE()) return {};
  return einvoice::buyer_vat_id(
      {vars::V_GET(var::ku_bem, 1), vars::V_GET(var::ku_bem, 2), vars::V_GET(var::ku_bem, 3)});
}

}  // namespace app::invoices
