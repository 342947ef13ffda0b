// A booking as a whole: what it will write, the checks before it writes anything, and the
// run that keeps the booking record step by step and says what was done when a write fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/einvoice/einvoice.h"
#include "app/invoices/booking_record.h"
#include "app/invoices/printing.h"

namespace app::invoices {

// What a booking of the working set as it stands will do.
struct BookingPlan {
  BookAs as = BookAs::kInvoice;
  bool stock_only = false;  // a delivery note
  BookingAmounts amounts;
  bool customer = false;   // the journal raises the loaded customer's turnover
  bool open_item = false;  // an invoice with an amount due other than 0
  std::optional<std::size_t> einvoice_bytes;  // the e-invoice file to be written

  // The steps in their order.
  std::vector<BookingStep> steps() const;
  std::string document() const;  // "RECHNUNG 4711"
};
BookingPlan plan_booking(BookAs as, bool stock_only);

// Only a document printed to its end may be booked: otherwise a box says that nothing was
// booked, and false.
bool printed_for_booking();

// The checks before a booking writes anything, in this order: the document was printed to
// its end, the invoice has a number, the number was not booked before, the files and the
// e-invoice folder can take the writes (plain files that may be written, room on the disk).
// False, after a box that says why and that nothing was booked, when one fails.
bool booking_may_start(const BookingPlan& plan);

// The words for a write that failed with a DOS error number.
std::string write_failure(std::string_view file, int dos_error);

class BookingRun {
 public:
  // Writes the record with every step open; false (after a box) when it cannot.
  bool begin(const BookingPlan& plan);
  // Each saves the record; a failed save ends the run as a failed write.
  bool start(BookingStep step);
  void done(BookingStep step);
  void skip(BookingStep step);
  // A write failed: the box with what was done and what was not; the record stays for the
  // next start. untouched: the step whose failed write left its file as it was.
  void fail(const std::string& cause, std::optional<BookingStep> untouched = std::nullopt);
  bool failed() const { return failed_; }
  // Every step settled: the record goes.
  void finish();

 private:
  void set(BookingStep step, StepState state);
  BookingRecord record_;
  bool failed_ = false;
};

}  // namespace app::invoices
