#include "masks/scroll_table.h"

#include <algorithm>

#include "runtime/keys.h"
#include "runtime/startup.h"

namespace masks {

namespace {

// Leaving keys of a cell edit that the table acts on (scan codes, ESC by character code).
constexpr int kNoMove = 0;

}  // namespace

SCROLLTABELLE::SCROLLTABELLE(int row_count, int column_count, int visible_rows)
    : columns(static_cast<std::int16_t>(std::max(column_count, 1))),
      rows(static_cast<std::int16_t>(std::max(row_count, 1))),
      visible(static_cast<std::int16_t>(std::max(visible_rows, 1))) {}

void SCROLLTABELLE::ZEILE_LEEREN(int) {}
void SCROLLTABELLE::ZEILE_KOPIEREN(int, int) {}
void SCROLLTABELLE::NACH_AENDERUNG() {}
void SCROLLTABELLE::STATUS_ZEIGEN() {}

void SCROLLTABELLE::ALLE_ZEIGEN() {
  // A table with fewer rows than the window has nothing to show below its last row.
  for (int s = 1; s <= visible && top + s - 1 <= rows; ++s) ZEILE_ZEIGEN(top + s - 1, s);
}

void SCROLLTABELLE::TABELLE_EDIT() {
  top = column = row = screen_row = 1;
  TABELLE_RAHMEN();
  ALLE_ZEIGEN();
  TABELLE_FUSS();
  STATUS_ZEIGEN();
  NACH_AENDERUNG();
  for (;;) {
    STATUS_ZEIGEN();
    ZELLE_EDIT(column);
    if (!apply_key()) return;
    scroll();
  }
}

bool SCROLLTABELLE::apply_key() {
  switch (key) {
    case kNoMove:
      break;
    case runtime::key::kShiftTab:
      if (column > 1) {
        --column;
      } else {
        column = columns;
        move_up();
      }
      break;
    case runtime::key::kUp:
      move_up();
      break;
    case runtime::key::kDown:
      move_down();
      break;
    case runtime::key::kF10:
      column = 1;
      move_down();
      break;
    case runtime::key::kEsc:
      return false;
    case runtime::key::kF5:
      delete_row();
      break;
    case runtime::key::kF6:
      insert_row();
      break;
    case runtime::key::kPgUp:
      page_up();
      break;
    case runtime::key::kPgDn:
      page_down();
      break;
    default:  // Enter, Tab and every other leaving key
      if (column < columns) {
        ++column;
      } else {
        column = 1;
        move_down();
      }
      break;
  }
  return true;
}

void SCROLLTABELLE::move_up() {
  if (row >= 2) {
    --row;
    --screen_row;
  }
}

void SCROLLTABELLE::move_down() {
  if (row < rows) {
    ++row;
    ++screen_row;
  }
}

void SCROLLTABELLE::delete_row() {
  if (row == rows) {
    ZEILE_LEEREN(rows);
    ZEILE_ZEIGEN(rows, screen_row);
  } else {
    for (int i = row; i <= rows - 1; ++i) ZEILE_KOPIEREN(i + 1, i);
    ZEILE_LEEREN(rows);
    ALLE_ZEIGEN();
  }
  NACH_AENDERUNG();
}

void SCROLLTABELLE::insert_row() {
  if (row == rows) {
    ZEILE_LEEREN(row);
    ZEILE_ZEIGEN(rows, screen_row);
  } else {
    // The last row's contents are pushed out of the table.
    for (int i = rows; i >= row + 1; --i) ZEILE_KOPIEREN(i - 1, i);
    ZEILE_LEEREN(row);
    ALLE_ZEIGEN();
  }
  NACH_AENDERUNG();
}

void SCROLLTABELLE::page_up() {
  if (top > visible) {
    row -= visible;
    top -= visible;
  } else {
    top = row = screen_row = 1;
  }
  ALLE_ZEIGEN();
}

void SCROLLTABELLE::page_down() {
  if (top < rows - 2 * visible + 1) {
    row += visible;
    top += visible;
  } else {
    // The last page. A table shorter than its window keeps its first row on top.
    top = static_cast<std::int16_t>(std::max(rows - visible + 1, 1));
    row = rows;
    screen_row = static_cast<std::int16_t>(rows - top + 1);
  }
  ALLE_ZEIGEN();
}

void SCROLLTABELLE::scroll() {
  const int q = visible / 4;
  // A window of fewer than four lines has no quarter to keep free; the cursor must still
  // never leave the window at its top.
  if (screen_row < std::max(q, 1) && top > 1) {
    --top;
    ++screen_row;
    ALLE_ZEIGEN();
  }
  if (screen_row > visible - q && top < rows - visible + 1) {
    ++top;
    --screen_row;
    ALLE_ZEIGEN();
  }
}

void SCROLLED_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("SCROLLED")); }

}  // namespace masks
