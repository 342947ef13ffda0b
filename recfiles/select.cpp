#include "recfiles/select.h"

#include <string>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace {

namespace key = runtime::key;

// The key help box at row 2: the arrows are the characters 1Eh and 1Fh, the enter sign
// 11h D9h; the key names stand out in colour 10.
void show_help_box(masks::MASKE& m) {
  masks::MASKE_BEGINN(m, 0, 2, " Datensatz auswählen"_cp);
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(
      m, " [|#10]▲|#7]] [|#10]▼|#7]] Blättern  [|#10]ESC|#7]] Abbrechen  [|#10]◄┘|#7]] Bestätigen "_cp);
  masks::MASKE_ZEILE(m, " [|#10]POS1|#7]] Erster Datensatz  [|#10]ENDE|#7]] Letzter Datensatz ");
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEIGEN(m);
}

// A mask status that is not 0 ends the dialog with that code.
bool mask_failed(XSAM& file, const masks::MASKE& m) {
  if (m.status == 0) return false;
  file.set_error_code(m.status);
  return true;
}

// Pages through the records until ENTER or ESC; false when the dialog ends without a
// choice (the error code then says why).
bool browse(XSAM& file, int index, masks::MASKE& record_box) {
  for (;;) {
    const std::string k = runtime::READ_KEY();
    if (!key::is_extended(k)) {
      if (k == std::string(1, key::kEsc)) {
        file.set_error_code(27);
        return false;
      }
      if (k == std::string(1, key::kEnter)) return true;
      continue;
    }
    switch (static_cast<unsigned char>(k[1])) {
      case key::kUp:
      case key::kPgUp:
        if (!file.HASPREV()) continue;
        file.MINUS();
        break;
      case key::kDown:
      case key::kPgDn:
        if (!file.HASNEXT()) continue;
        file.PLUS();
        break;
      case key::kHome:
        file.FIRST(index);
        break;
      case key::kEnd:
        file.LAST(index);
        break;
      default:
        continue;
    }
    // A failed step leaves no current record: the dialog cannot go on. It says why, as a
    // failed first positioning does (the callers stop on the error without a report).
    if (file.error_code() != 0) {
      XSAM_REPORT(file);
      return false;
    }
    masks::MASKE_FELDER(record_box);
  }
}

template <class MaskText>
void select(XSAM& file, int index, const MaskText& search_mask, const MaskText& record_mask) {
  if (!file.is_open()) {
    file.set_error(xsam_error::kNotOpen, "", "SELECT");
    return;
  }
  if (index < 1 || index > file.index_count()) {
    file.set_error(xsam_error::kBadIndex, runtime::INT_TEXT(index), "SELECT");
    return;
  }
  masks::MASKE& m = masks::STANDARDMASKE();
  const vars::Descriptor& key_variable = vars::descriptor(file.key_variable(index));

  runtime::CLEAR_SCREEN();
  vars::VD_CLEAR(key_variable);
  masks::MASKE_TEXT(m, 0, 0, search_mask);
  if (mask_failed(file, m)) return;
  masks::MASKE_EDIT(m, 0);
  // ESC, or a search mask that could not be shown or edited.
  if (m.status == key::kEsc || m.status < 0) {
    file.set_error_code(m.status);
    return;
  }

  const std::string term = vars::VD_GET(key_variable, 1);
  if (term != vars::VD_EMPTY(key_variable))
    file.POS(index, term, PosMode::kAtLeast);
  else
    file.FIRST(index);
  if (file.error_code() != 0) {
    XSAM_REPORT(file);
    return;
  }

  runtime::CLEAR_SCREEN();
  show_help_box(m);
  masks::MASKE_TEXT(m, 0, 10, record_mask);
  if (mask_failed(file, m)) return;
  masks::MASKE_ZEIGEN(m);
  if (mask_failed(file, m)) return;

  if (browse(file, index, m)) file.set_error_code(0);
}

}  // namespace

void SELECT(XSAM& file, int index, const runtime::LongText& search_mask,
            const runtime::LongText& record_mask) {
  select(file, index, search_mask, record_mask);
}

void SELECT(XSAM& file, int index, std::string_view search_mask, std::string_view record_mask) {
  select(file, index, search_mask, record_mask);
}

}  // namespace recfiles
