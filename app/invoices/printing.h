// Printing and booking of the invoice working set: the print menu, the documents (offer,
// delivery note, invoice, credit note, a typed title) with page carry-overs and the totals
// block, and the three booking steps: stock, journal with the customer's turnover, open item.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/einvoice/einvoice.h"

namespace app::invoices {

// What a document prints: 1 prices, sums and totals; 2 no prices and no totals; 3 prices
// and sums without carry-overs and totals.
enum class PrintMode { kWithTotals = 1, kWithoutPrices = 2, kPricesOnly = 3 };

// The amounts a booking records, as the totals block computes them: the final amount F as
// printed, the part payment P, and per VAT rate the net base and the VAT (unrounded), and
// the base and VAT as the block prints them (to the cent; on gross invoices the base is the
// printed gross amount less the printed VAT).
struct BookingAmounts {
  double final_amount = 0;
  double part_payment = 0;
  std::array<double, 3> bases{};
  std::array<double, 3> vat{};
  std::array<double, 3> printed_bases{};
  std::array<double, 3> printed_vat{};
};

// The totals block of an invoice type for the rate sums of all lines (A0..A2), each
// printed line without its line end, and the booking amounts the block arrives at.
// Reads `r_rabatt`, `r_abschlag` and the VAT rates of the master data.
struct TotalsBlock {
  std::vector<std::string> lines;
  BookingAmounts amounts;
};
TotalsBlock totals_block(int invoice_type, const std::array<double, 3>& rate_sums);

// The booking amounts of the working set as it stands: the totals block of its lines.
BookingAmounts booking_amounts();

// Prints every page of the line table under the title on print job 9. True only when the
// document was printed to its end (print::printed_to_end); false when the job could not be
// opened or the run ended early (ESC at a page prompt, an error the user gave up on).
bool PRINT_DOCUMENT(PrintMode mode, std::string_view title);

enum class BookAs { kInvoice, kCreditNote };

// The amount an open item is due: the final amount less the part payment, in whole cents.
double amount_due(const BookingAmounts& amounts);

class BookingRun;

// The booking steps, each after its own question, each noted in the run. A write that fails
// is shown and ends the booking (the run's box says what was done).
void BOOK_STOCK(BookAs as, BookingRun& run);
// True when the journal line, the number file and the turnover were written.
bool BOOK_JOURNAL(BookAs as, const BookingAmounts& amounts, BookingRun& run);
// An invoice due 0 books no open item and says so.
void BOOK_DUNNING(BookAs as, const BookingAmounts& amounts, BookingRun& run);

// The invoice belongs to the loaded customer record: it carries a customer number and that
// number is the record's. An address typed by hand has none.
bool recipient_is_customer();
// The invoice's customer number (or its blank) is the loaded record's.
bool recipient_number_is_loaded();

// Before the booking questions: when the journal or the e-invoice folder already holds the
// invoice number, asks whether to book it again. False when the booking is not to go on.
bool NUMBER_MAY_BE_BOOKED();

// The working set as the e-invoice takes it: its lines, the booking's amounts and recipient,
// and for a credit note the journal date of the invoice it corrects.
einvoice::Booking einvoice_booking(BookAs as, const BookingAmounts& amounts);
// Its e-invoice; returns the text of its box (shown by the caller after the last booking
// step).
std::string WRITE_BOOKED_EINVOICE(BookAs as, const BookingAmounts& amounts, bool duplicate,
                                  std::string* issued = nullptr);

// The buyer's VAT identifier for the recipient block: from a remark "USt-IdNr.: ..." of
// the loaded customer; empty for a typed address or an installation in DM.
std::string recipient_vat_id();

// The print menu behind item 3 of the invoice menu.
void print_menu();

}  // namespace app::invoices
