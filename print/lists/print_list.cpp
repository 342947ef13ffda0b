// DRUCKLISTE and LISTENDRUCK: lists on the printer.
#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"
#include "print/lists/list_generator.h"
#include "print/lists/record_step.h"
#include "print/print.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/startup.h"
#include "runtime/screen.h"

namespace print::lists {

namespace {

struct PitchRow {
  int largest_width;
  std::int16_t margin;
};
constexpr std::array<PitchRow, 5> kPitchTable = {{{68, 8}, {81, 10}, {104, 12}, {116, 14}, {136, 16}}};

std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

void progress_box(const std::string& name) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Listendruck:\\" + name + "\\wird gedruckt.\\Bitte warten!\\");
}

// The question after ESC; true when the user wants the list ended.
bool confirm_abort(const std::string& name) {
  return runtime::ASKED_YES("Listendruck:\\" + name + "\\wurde durch [ESC] unterbrochen\\" +
                            "Druck abbrechen (J/N)?\\");
}

}  // namespace

PitchChoice pitch_for_width(int width) {
  for (std::size_t i = 0; i < kPitchTable.size(); ++i)
    if (width <= kPitchTable[i].largest_width)
      return {static_cast<std::int16_t>(i + 1), kPitchTable[i].margin};
  return {5, kPitchTable.back().margin};
}

DRUCKLISTE::DRUCKLISTE(int lines, int extra_end, std::string_view list_name,
                       std::string_view list_title, std::string_view column_heading)
    : extra_end_page(static_cast<std::int16_t>(extra_end)),
      page_length(static_cast<std::int16_t>(lines == 0 ? 55 : lines)),
      name(list_name),
      title(list_title),
      heading(column_heading) {
  width = static_cast<std::int16_t>(heading.size());
  const PitchChoice choice = pitch_for_width(width);
  pitch = choice.pitch;
  margin_width = choice.margin;
  margin.assign(static_cast<std::size_t>(margin_width), ' ');
}

void DRUCKLISTE::print_text(std::string_view text) { print::print_text(text); }
void DRUCKLISTE::new_line() { DR_SEQUENZ(slot::kNewLine); }
void DRUCKLISTE::print_line(std::string_view text) { print::print_line(text); }
void DRUCKLISTE::form_feed() { DR_SEQUENZ(slot::kFormFeed); }

// A list of short pages prints its rules thousands of times: the last one is kept.
void DRUCKLISTE::rule() {
  const std::string_view piece = "─"_cp;
  const auto length = margin.size() + piece.size() * static_cast<std::size_t>(std::max<int>(width, 0));
  if (rule_.size() != length || rule_.compare(0, margin.size(), margin) != 0)
    rule_ = margin + repeated(piece, width);
  print_line(rule_);
}

void DRUCKLISTE::select_pitch(int n) {
  // The pitch slots follow each other: 10, 12, 15, 17, 19 characters per inch.
  if (n >= 1 && n <= 5) DR_SEQUENZ(slot::kCpi10 - 1 + n);
}

void DRUCKLISTE::page_head() {
  select_pitch(pitch);
  for (int i = 0; i < top_lines; ++i) new_line();
  rule();
  if (page_numbering) {
    std::string p = (" Seite " + std::to_string(page_number)).substr(0, 20);
    if (static_cast<std::size_t>(width) < title.size() + p.size()) p = " " + std::to_string(page_number);
    const int blanks = width - static_cast<int>(title.size()) - static_cast<int>(p.size());
    print_line(margin + title + std::string(static_cast<std::size_t>(std::max(blanks, 0)), ' ') + p);
  } else {
    print_line(margin + title);
  }
  rule();
  new_line();
  if (page_number == 1) after_head_first_page();
  else after_head_later_pages();
  select_pitch(pitch);
  column_heading();
  rule();
  first_line = true;
  page_break = false;
}

void DRUCKLISTE::column_heading() { print_line(margin + heading); }

void DRUCKLISTE::page_end() {
  before_page_end_rule();
  rule();
  after_page_end_rule();
  select_pitch(1);
  form_feed();
  ++page_number;
}

void DRUCKLISTE::list_end() {
  before_list_end_rule();
  rule();
  after_list_end_rule();
  select_pitch(1);
  form_feed();
  ++page_number;
}

void DRUCKLISTE::print_extra_end_page() {
  form_feed();
  ++page_number;
}

bool DRUCKLISTE::esc_check() {
  if (runtime::POLL_KEY() != std::string(1, runtime::key::kEsc)) return false;
  esc_seen = true;
  return true;
}

void DRUCKLISTE::next_record_step() {
  step_interrupted_ = detail::record_step(*this, [this] { print_record(); });
}

int DRUCKLISTE::lines_left() { return std::max(page_length - line_count, 0); }

void DRUCKLISTE::close_output() { DR_SCHLIESSEN(); }

void LISTENDRUCK(DRUCKLISTE& list) {
  list.status = 0;
  list.read_first_record();
  if (list.status != 0) return;
  list.open_output();
  if (list.status != 0) return;
  progress_box(list.name);
  list.line_count = 0;
  list.page_number = 1;
  list.more = -1;
  while (DR_FEHLER() == 0) {
    if (list.line_count == 0) {
      list.line_count = 1;
      list.page_head();
    }
    list.step_interrupted_ = false;
    list.next_record_step();
    // ESC that stopped the skipping of rejected records asks the same question as ESC
    // between two records; without this it would end the list as if it were complete.
    if (list.step_interrupted_ || list.esc_check()) {
      // What is printed so far reaches the device before the question waits.
      flush_output();
      if (confirm_abort(list.name)) {
        list.select_pitch(0);
        DRUCKLISTE::print_line("*** ABGEBROCHEN ***");
        DRUCKLISTE::form_feed();
        ++list.page_number;
        list.close_output();
        list.status = 27;
        return;
      }
      progress_box(list.name);
      // The skipping resumes with the current record at the next step.
      if (list.step_interrupted_) list.more = 1;
    }
    if (list.more == 0) {
      list.list_end();
      if (list.extra_end_page == 1) list.print_extra_end_page();
      list.close_output();
      list.status = 0;
      return;
    }
    if (list.line_count > list.page_length || list.page_break) {
      list.page_end();
      list.line_count = 0;
    }
  }
  list.close_output();
  list.status = -1;
}

void LISTGEN_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("LISTGEN")); }

}  // namespace print::lists
