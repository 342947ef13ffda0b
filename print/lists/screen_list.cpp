// BILDLISTE and LISTENANZEIGE: lists on the screen, page by page.
#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "print/lists/list_generator.h"
#include "print/lists/record_step.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace print::lists {

namespace {

// Colour roles of the screen list.
constexpr int kScreenRole = 22, kTitleRole = 23, kRuleRole = 24, kAbortRole = 25,
              kRecordRole = 26, kPromptRole = 27;

void full_rule() {
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "─"_cp;
  runtime::WRITE(rule);
}

bool is_esc(const std::string& key) { return key == std::string(1, runtime::key::kEsc); }

}  // namespace

BILDLISTE::BILDLISTE(int lines, int summary_kind, std::string_view list_title,
                     std::string_view column_heading)
    : summary(static_cast<std::int16_t>(summary_kind)),
      page_length(static_cast<std::int16_t>(lines == 0 ? 16 : lines)),
      title(list_title),
      heading(column_heading) {}

void BILDLISTE::screen_title() { runtime::TITLE_SCREEN(kTitleRole, kScreenRole, title); }

void BILDLISTE::page_head() {
  runtime::WRITELN();
  runtime::USE_ROLE(kRuleRole);
  column_heading();
  full_rule();
  first_line = true;
  page_break = false;
}

void BILDLISTE::column_heading() { runtime::WRITELN(heading); }

void BILDLISTE::page_end() {
  before_page_end_rule();
  runtime::USE_ROLE(kRuleRole);
  full_rule();
  after_page_end_rule();
  runtime::WRITELN();
  runtime::USE_ROLE(kPromptRole);
  runtime::WRITE(more == 1 ? "Bitte Taste drücken für nächste Seite."_cp : "Bitte Taste drücken."_cp);
  runtime::WRITELN();
}

void BILDLISTE::list_end() {
  before_list_end_rule();
  runtime::USE_ROLE(kRuleRole);
  full_rule();
  after_list_end_rule();
  runtime::WRITELN();
  runtime::USE_ROLE(kPromptRole);
  runtime::WRITE(summary == 1 ? "Bitte Taste drücken für Übersicht."_cp
                              : "Bitte Taste drücken für Ende."_cp);
  runtime::WRITELN();
}

void BILDLISTE::summary_page() {
  runtime::USE_ROLE(kPromptRole);
  runtime::WRITE("Bitte Taste drücken für Ende."_cp);
  runtime::WRITELN();
}

bool BILDLISTE::esc_check() {
  if (!is_esc(runtime::POLL_KEY())) return false;
  esc_seen = true;
  return true;
}

void BILDLISTE::next_record_step() {
  step_interrupted_ = detail::record_step(*this, [this] { show_record(); });
}

int BILDLISTE::lines_left() { return std::max(page_length - line_count, 0); }

void BILDLISTE::run() { LISTENANZEIGE(*this); }

void LISTENANZEIGE(BILDLISTE& list) {
  list.status = 0;
  list.read_first_record();
  if (list.status != 0) return;
  list.line_count = 0;
  list.more = -1;
  auto stop = [&list] {
    list.end();
    list.status = 27;
  };
  for (;;) {
    if (list.line_count == 0) {
      list.screen_title();
      list.page_head();
      list.line_count = 1;
    }
    runtime::USE_ROLE(kRecordRole);
    list.step_interrupted_ = false;
    list.next_record_step();
    // ESC that stopped the skipping of rejected records aborts like ESC between two
    // records; without this the list would end as if it were complete.
    if (list.step_interrupted_ || is_esc(runtime::POLL_KEY())) {
      runtime::USE_ROLE(kAbortRole);
      runtime::WRITELN();
      runtime::WRITE("*** ABGEBROCHEN *** Bitte Taste drücken!"_cp);
      runtime::WRITELN();
      runtime::WAIT_KEY();
      stop();
      return;
    }
    if (list.more == 0) {
      list.list_end();
      if (runtime::ESC_KEY()) return stop();
      if (list.summary == 1) {
        list.screen_title();
        list.summary_page();
        runtime::WAIT_KEY();
      }
      list.end();
      list.status = 0;
      return;
    }
    if (list.line_count > list.page_length || list.page_break) {
      list.page_end();
      list.line_count = 0;
      if (runtime::ESC_KEY()) return stop();
    }
  }
}

}  // namespace print::lists
