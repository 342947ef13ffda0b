#include "app/mailing/text_editor.h"

#include <algorithm>
#include <string>

#include "app/mailing/mailing.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"

namespace app::mailing {

namespace {

namespace key = runtime::key;

constexpr int kPageStep = 10;
constexpr int kBoxColumn = 8, kBoxRow = 3, kBoxWidth = 66, kBoxHeight = 18;
constexpr int kHeadRow = 4, kHeadColumn = 10, kLineNumberColumn = 35;
constexpr int kRuleRow = 5, kFirstTextRow = 6, kTextColumn = 9;
constexpr int kInteriorRole = 7;

// The row of the line in the window, 1 .. 16.
int row_of(const EditorPlace& p) { return p.line - p.top + 1; }

EditorPlace page_up(EditorPlace p) {
  if (p.top > kPageStep) return {p.line - kPageStep, p.top - kPageStep};
  if (row_of(p) > kPageStep) return {p.line - kPageStep, p.top};
  if (p.line > kPageStep) return {p.line - kPageStep, 1};
  return {1, 1};
}

EditorPlace page_down(EditorPlace p) {
  if (p.top <= kPageStep) return {p.line + kPageStep, p.top + kPageStep};
  if (row_of(p) <= 6) return {p.line + kPageStep, p.top};
  return {std::min(p.line + kPageStep, kEditedLines), kLastTop};
}

void draw_window(const WorkingText& text, const EditorPlace& p) {
  runtime::USE_ROLE(kInteriorRole);
  for (int r = 0; r < kVisibleLines; ++r)
    runtime::WRITE_AT(kFirstTextRow + r, kTextColumn,
                      ">" + text.lines[static_cast<std::size_t>(p.top + r - 1)] + "<");
  runtime::WRITE_AT(kHeadRow, kLineNumberColumn, runtime::NUMBER_TEXT(p.line, 2, 0));
}

}  // namespace

EditorPlace next_place(EditorPlace p, int leaving_key, bool& bell) {
  bell = false;
  switch (leaving_key) {
    case key::kUp:
      if (p.line == 1) {
        bell = true;
        return p;
      }
      --p.line;
      if (p.line < p.top) --p.top;
      return p;
    case key::kPgUp:
      return page_up(p);
    case key::kPgDn:
      return page_down(p);
    default:
      if (p.line == kEditedLines) {
        bell = true;
        return p;
      }
      ++p.line;
      if (row_of(p) > kVisibleLines) ++p.top;
      return p;
  }
}

void edit_text_lines(std::string_view title) {
  WorkingText& text = working_text();
  runtime::CLEAR_SCREEN();
  runtime::DRAW_BOX(kBoxColumn, kBoxRow, kBoxWidth, kBoxHeight, title);
  runtime::USE_ROLE(kInteriorRole);
  runtime::WRITE_AT(kHeadRow, kHeadColumn, "Text: " + text.name + "   Zeile :");
  std::string rule;
  for (int i = 0; i < kBoxWidth; ++i) rule += "─"_cp;
  runtime::WRITE_AT(kRuleRow, kTextColumn, rule);

  EditorPlace place;
  for (;;) {
    draw_window(text, place);
    std::string& line = text.lines[static_cast<std::size_t>(place.line - 1)];
    // The line editor keeps the width of what it edits.
    line.resize(kLineWidth, ' ');
    int leaving_key = 0;
    runtime::EDIT_LINE(kTextColumn + 1, kFirstTextRow + row_of(place) - 1, line, leaving_key);
    if (leaving_key == key::kEsc) return;
    bool bell = false;
    place = next_place(place, leaving_key, bell);
    if (bell) runtime::BEEP();
  }
}

}  // namespace app::mailing
