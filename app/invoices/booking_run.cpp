// A booking run: the record written around every step, the box when a write fails.
#include "app/invoices/booking_run.h"

#include "platform/cp437.h"

namespace app::invoices {

// Must succeed before the first step writes: a booking cut off later can be reported only if its
// record is already on disk.
bool BookingRun::begin(const BookingPlan& plan) {
  record_ = BookingRecord{};
  record_.document = plan.document();
  for (BookingStep step : plan.steps()) record_.steps.emplace_back(step, StepState::kOpen);
  failed_ = false;
  if (const int e = save_booking_record(record_); e != 0) {
    booking_box(std::string("Buchung nicht möglich:\\"_cp) + write_failure(kBookingRecordFile, e) +
                "\\Es wurde nichts gebucht.\\");
    return false;
  }
  return true;
}

void BookingRun::set(BookingStep step, StepState state) {
  // After a failure the record stays frozen, so later calls cannot alter what the next start
  // reports.
  if (failed_) return;
  record_.set(step, state);
  if (const int e = save_booking_record(record_); e != 0) fail(write_failure(kBookingRecordFile, e));
}

// Call before the step's write, and write only on true.
bool BookingRun::start(BookingStep step) {
  set(step, StepState::kStarted);
  return !failed_;
}

void BookingRun::done(BookingStep step) { set(step, StepState::kDone); }
void BookingRun::skip(BookingStep step) { set(step, StepState::kSkipped); }

void BookingRun::fail(const std::string& cause, std::optional<BookingStep> untouched) {
  // Takes the step back from started to open, so the box says "nicht erledigt" instead of
  // "unterbrochen".
  if (untouched && !failed_) {
    record_.set(*untouched, StepState::kOpen);
    (void)save_booking_record(record_);
  }
  failed_ = true;
  booking_box(std::string("Buchung unvollständig:\\"_cp) + record_.document + "\\" +
              booking_step_lines(record_) + "Ursache: " + cause + "\\");
}

void BookingRun::finish() {
  // A failed run keeps its file for REPORT_UNFINISHED_BOOKING.
  if (failed_) return;
  // The steps a booking no longer reaches (the journal declined) were not wanted.
  for (auto& [step, state] : record_.steps)
    if (state == StepState::kOpen) state = StepState::kSkipped;
  (void)remove_booking_record();
}

}  // namespace app::invoices
