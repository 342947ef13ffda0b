// Editing a mask field by field: the edit loop, the base hooks and the key table.
#include <optional>

#include "masks/mask_parser.h"
#include "masks/masks.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace masks {

namespace {

const MaskField& field_at(const MASKE& m, int i) { return m.fields[static_cast<std::size_t>(i)]; }

int first_editable(const MASKE& m) {
  for (int i = 1; i <= m.field_count; ++i)
    if (field_at(m, i).editable) return i;
  return 0;
}

int last_editable(const MASKE& m) {
  for (int i = m.field_count; i >= 1; --i)
    if (field_at(m, i).editable) return i;
  return 0;
}

int editable_after(const MASKE& m, int current) {
  for (int i = current + 1; i <= m.field_count; ++i)
    if (field_at(m, i).editable) return i;
  return 0;
}

int editable_before(const MASKE& m, int current) {
  for (int i = current - 1; i >= 1; --i)
    if (field_at(m, i).editable) return i;
  return 0;
}

// On the target line, the first editable field at or right of column; else the editable
// field with the largest column.
int choose_on_line(const MASKE& m, int line, int column) {
  int rightmost = 0;
  for (int i = 1; i <= m.field_count; ++i) {
    const MaskField& f = field_at(m, i);
    if (!f.editable || f.line != line) continue;
    if (f.column >= column) return i;
    if (rightmost == 0 || f.column > field_at(m, rightmost).column) rightmost = i;
  }
  return rightmost;
}

// Up (step -1) or Down (step +1): the nearest editable field on another line gives the
// target line; without one the current field stays.
int vertical_neighbour(const MASKE& m, int step) {
  const MaskField& current = field_at(m, m.current_field);
  for (int i = m.current_field + step; i >= 1 && i <= m.field_count; i += step) {
    const MaskField& f = field_at(m, i);
    if (f.editable && f.line != current.line) return choose_on_line(m, f.line, current.column);
  }
  return m.current_field;
}

// The next field after an edit from the leaving key; nullopt ends the edit.
std::optional<int> next_from_key(const MASKE& m) {
  const int current = m.current_field;
  switch (m.status) {
    case runtime::key::kEnter: {
      const int next = editable_after(m, current);
      if (next == 0) return std::nullopt;  // the mask is complete
      return next;
    }
    case runtime::key::kTab: {
      const int next = editable_after(m, current);
      return next != 0 ? next : current;
    }
    case runtime::key::kShiftTab: {
      const int previous = editable_before(m, current);
      return previous != 0 ? previous : current;
    }
    case runtime::key::kUp:
      return vertical_neighbour(m, -1);
    case runtime::key::kDown:
      return vertical_neighbour(m, +1);
    case runtime::key::kPgUp:
      if (m.leave_on_pgup) return std::nullopt;
      return first_editable(m);
    case runtime::key::kPgDn:
      if (m.leave_on_pgdn) return std::nullopt;
      return last_editable(m);
    default:
      return current;
  }
}

void redraw(MASKE& m) {
  if (m.redraw_request == kRedrawAll) {
    m.FENSTER_ZEICHNEN();
    if (m.status < 0) return;
  }
  if (m.redraw_request == kRedrawFields || m.redraw_request == kRedrawAll) {
    for (int i = 1; i <= m.field_count && m.status >= 0; ++i) m.FELD_ZEICHNEN(i);
  } else if (m.redraw_request == kRedrawField) {
    m.FELD_ZEICHNEN(m.current_field);
  }
}

void edit_loop(MASKE& m) {
  m.next_field = 0;
  m.redraw_request = kRedrawNone;
  while (true) {
    m.next_field = 0;
    m.FELD_EDITIEREN();
    if (m.status < 0) return;
    const bool leave = m.NACH_FELD();
    if (m.status < 0) return;
    redraw(m);
    if (m.status < 0) return;
    if (leave) {
      m.next_field = 0;
      return;
    }
    if (m.next_field == 0) {
      const auto next = next_from_key(m);
      if (!next) return;
      m.next_field = *next;
    }
    if (m.next_field < 1 || m.next_field > m.field_count) {
      mask_fail(m, kBadFieldNumber, runtime::INT_TEXT(m.next_field));
      return;
    }
    m.current_field = m.next_field;
  }
}

}  // namespace

void MASKE::FELD_EDITIEREN() {
  if (current_field < 1 || current_field > field_count) {
    mask_fail(*this, kBadFieldNumber, runtime::INT_TEXT(current_field));
    return;
  }
  const MaskField& f = fields[static_cast<std::size_t>(current_field)];
  if (!f.editable) {
    mask_fail(*this, kNotEditable, runtime::INT_TEXT(current_field));
    return;
  }
  runtime::SET_EDIT_ROLES(f.colours[0], f.colours[1], f.colours[2]);
  status = vars::VD_EDIT(field_screen_column(f), field_screen_row(f), f.element,
                         vars::descriptor(f.variable));
  redraw_request = kRedrawNone;
}

bool MASKE::NACH_FELD() { return status == runtime::key::kEsc; }

void MASKE::EDIT_ENDE() {}

void MASKE_EDIT(MASKE& m, int start_field) {
  m.status = 0;
  if (!layout(m)) return;
  m.FENSTER_ZEICHNEN();
  for (int i = 1; i <= m.field_count && m.status >= 0; ++i) m.FELD_ZEICHNEN(i);
  if (m.status < 0) return;

  if (start_field == 0) {
    m.current_field = first_editable(m);
    if (m.current_field == 0) {
      mask_fail(m, kNoEditableField, "");
      return;
    }
  } else if (start_field < 1 || start_field > m.field_count) {
    mask_fail(m, kBadFieldNumber, runtime::INT_TEXT(start_field));
    return;
  } else {
    m.current_field = start_field;
  }

  edit_loop(m);
  m.EDIT_ENDE();
  runtime::SET_EDIT_ROLES(kDefaultEditColours[0], kDefaultEditColours[1], kDefaultEditColours[2]);
}

}  // namespace masks
