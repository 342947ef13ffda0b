// The booking record: a small file of the program's own that names the booking under way and
// each of its steps with how far it got. It is written before the first step writes and
// again around every step, replaced as a whole each time, and removed when the booking is
// complete; a record found at start is a booking that was cut off.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::invoices {

inline constexpr std::string_view kBookingRecordFile = "2_BUCH.DAT";

// The steps in the order they run.
enum class BookingStep { kStock, kJournal, kNumberFile, kTurnover, kEinvoice, kOpenItem };

// kStarted: the step's write was under way; it may or may not have reached the file.
enum class StepState { kOpen, kStarted, kDone, kSkipped };

struct BookingRecord {
  std::string document;  // "RECHNUNG 4711", as the journal names it
  std::vector<std::pair<BookingStep, StepState>> steps;
  bool reported = false;  // shown once at a start already

  // No step open or under way.
  bool complete() const;
  StepState state(BookingStep step) const;
  void set(BookingStep step, StepState state);
};

// The record's file form (CR LF lines) and back; nothing for bytes that are no record.
std::string booking_record_text(const BookingRecord& record);
std::optional<BookingRecord> parse_booking_record(std::string_view bytes);

// 0 or the DOS error number. Saving replaces the file as a whole.
int save_booking_record(const BookingRecord& record);
std::optional<BookingRecord> load_booking_record();
int remove_booking_record();

// The steps and their states, one "\"-terminated line each, for a message box.
std::string booking_step_lines(const BookingRecord& record);

// A message box of the booking (title and lines "\"-terminated) ending in "Bitte Taste
// drücken!", on a cleared screen, until a key.
void booking_box(const std::string& text);

// At start: a booking that was cut off is shown once with its steps; nothing else changes.
void REPORT_UNFINISHED_BOOKING();

}  // namespace app::invoices
