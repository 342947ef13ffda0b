/*
 * Turns the state of a booking into a small CR LF text file and back, and into the lines of a
 * message box. Writing and reading share two tables that pair the enum values with their file
 * words and labels, so a saved record can be read again. A missing, unreadable or malformed file
 * counts as no record. At program start the report loads the record, removes it if no step is left
 * to do, or else shows it and saves it marked as shown.
 */
#include "app/invoices/booking_record.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace app::invoices {

namespace {

constexpr std::string_view kHeader = "KORV+ Buchung";
// In bytes. Header, mark and six step lines come to at most 151, so the rest is room for the
// document line.
constexpr std::size_t kReadLimit = 4096;

struct StepName {
  BookingStep step;
  std::string_view key;    // in the file
  std::string_view label;  // in the boxes
};
// The keys are the file format: after a change to one, records saved before are refused as
// unknown. Labels must stay below 36 characters, the column width in booking_step_lines; the
// longest here has 33.
constexpr std::array<StepName, 6> kSteps = {{
    {BookingStep::kStock, "LAGER", "Lagerbestand (2_ARTI.DAT)"},
    {BookingStep::kJournal, "JOURNAL", "Rechnungsausgangsbuch (WG_RJ.DAT)"},
    {BookingStep::kNumberFile, "NUMMER", "Rechnungsnummer (2_RENR.DAT)"},
    {BookingStep::kTurnover, "UMSATZ", "Kundenumsatz (2_KUND.DAT)"},
    {BookingStep::kEinvoice, "ERECHNUNG", "E-Rechnung"},
    {BookingStep::kOpenItem, "OP", "Offener Posten (2_MAHN.DAT)"},
}};

struct StateName {
  StepState state;
  std::string_view key;
  std::string_view label;
};
constexpr std::array<StateName, 4> kStates = {{
    {StepState::kOpen, "offen", "nicht erledigt"},
    {StepState::kStarted, "begonnen", "unterbrochen"},
    {StepState::kDone, "erledigt", "erledigt"},
    {StepState::kSkipped, "entfaellt", "nicht gewählt"_cp},
}};

// A new BookingStep needs a row in kSteps, because the search result is dereferenced as it is.
const StepName& step_name(BookingStep step) {
  return *std::find_if(kSteps.begin(), kSteps.end(),
                       [step](const StepName& n) { return n.step == step; });
}
const StateName& state_name(StepState state) {
  return *std::find_if(kStates.begin(), kStates.end(),
                       [state](const StateName& n) { return n.state == state; });
}

// The lines of the bytes without their CR LF ends.
std::vector<std::string_view> lines_of(std::string_view bytes) {
  // The views point into the caller's bytes, which must outlive them. "a\r\nb\r\n" gives "a" and
  // "b", with no empty line after the last end.
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// Skipped steps count as settled, and so does a record without steps.
bool BookingRecord::complete() const {
  return std::none_of(steps.begin(), steps.end(), [](const auto& s) {
    return s.second == StepState::kOpen || s.second == StepState::kStarted;
  });
}

StepState BookingRecord::state(BookingStep step) const {
  for (const auto& [s, st] : steps)
    if (s == step) return st;
  // A step the plan left out has no entry and reads as skipped.
  return StepState::kSkipped;
}

// A step without an entry is ignored, not added, so the record keeps the steps it was begun with.
void BookingRecord::set(BookingStep step, StepState state) {
  for (auto& [s, st] : steps)
    if (s == step) st = state;
}

std::string booking_record_text(const BookingRecord& record) {
  std::string text = std::string(kHeader) + "\r\n" + record.document + "\r\n" +
                     (record.reported ? "gemeldet" : "neu") + "\r\n";
  for (const auto& [step, state] : record.steps)
    text += std::string(step_name(step).key) + " " + std::string(state_name(state).key) + "\r\n";
  return text;
}

std::optional<BookingRecord> parse_booking_record(std::string_view bytes) {
  const std::vector<std::string_view> lines = lines_of(bytes);
  // Header, document and mark are required; step lines may be missing.
  if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
  BookingRecord record;
  record.document = std::string(lines[1]);
  // Any word other than "gemeldet" reads as not yet reported, so in doubt the box is shown.
  record.reported = lines[2] == "gemeldet";
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    // "LAGER erledigt" splits at 5 into the two keys. Without a blank the state search finds
    // nothing and the line is refused.
    const std::size_t blank = line.find(' ');
    const auto step = std::find_if(kSteps.begin(), kSteps.end(),
                                   [&](const StepName& n) { return n.key == line.substr(0, blank); });
    const auto state = std::find_if(kStates.begin(), kStates.end(), [&](const StateName& n) {
      return blank != std::string_view::npos && n.key == line.substr(blank + 1);
    });
    // One unknown word rejects the whole record, rather than reporting a booking with a step
    // missing.
    if (step == kSteps.end() || state == kStates.end()) return std::nullopt;
    record.steps.emplace_back(step->step, state->state);
  }
  return record;
}

int save_booking_record(const BookingRecord& record) {
  return platform::write_whole_file(kBookingRecordFile, booking_record_text(record));
}

std::optional<BookingRecord> load_booking_record() {
  std::string bytes;
  if (!runtime::FILE_EXISTS(kBookingRecordFile) ||
      !platform::read_file_prefix(kBookingRecordFile, kReadLimit, bytes))
    return std::nullopt;
  return parse_booking_record(bytes);
}

int remove_booking_record() {
  // No file is success, so removing twice does no harm.
  if (!runtime::FILE_EXISTS(kBookingRecordFile)) return 0;
  return platform::shared_delete(kBookingRecordFile);
}

std::string booking_step_lines(const BookingRecord& record) {
  std::string lines;
  for (const auto& [step, state] : record.steps) {
    std::string label(step_name(step).label);
    // Pads the label so that the states line up: "E-Rechnung" gets 26 blanks.
    label.resize(36, ' ');
    lines += label + std::string(state_name(state).label) + "\\";
  }
  return lines;
}

void booking_box(const std::string& text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text + std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
}

void REPORT_UNFINISHED_BOOKING() {
  std::optional<BookingRecord> record = load_booking_record();
  if (!record || record->reported) return;
  if (record->complete()) {
    // Cut off after its last step: nothing is missing.
    (void)remove_booking_record();
    return;
  }
  booking_box(std::string("Unvollständige Buchung:\\"_cp) + record->document +
              " wurde nicht fertig gebucht:\\" + booking_step_lines(*record) +
              std::string("Bitte die Dateien prüfen: was nicht erledigt\\"_cp) +
              "ist, fehlt; unterbrochenes vielleicht.\\");
  // Marked only after the key press: if the program ends while the box is up, the next start shows
  // it again.
  record->reported = true;
  (void)save_booking_record(*record);
}

}  // namespace app::invoices
