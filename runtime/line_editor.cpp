#include "runtime/line_editor.h"

#include <algorithm>
#include <limits>

#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"

namespace runtime {

namespace {

constexpr char kCtrlG = 7, kCtrlO = 15, kCtrlY = 25;

// Text characters: from code 32 on, and "¶" (14h) and "§" (15h), which have no control
// meaning in the editor.
bool is_printable(unsigned char c) { return (c >= 32 && c != 127) || c == 0x14 || c == 0x15; }

// Scan codes that end editing: cursor up/down, Shift-Tab, page keys and the four
// banks of function keys.
bool is_leaving_scan(int scan) {
  switch (scan) {
    case key::kUp:
    case key::kDown:
    case key::kShiftTab:
    case key::kPgUp:
    case key::kPgDn:
      return true;
    default:
      return (scan >= key::kF1 && scan <= key::kF1 + 9) ||
             (scan >= key::kShiftF1 && scan <= key::kAltF10);
  }
}

bool is_leaving_char(char c) {
  return c == key::kEnter || c == key::kEsc || c == key::kTab || c == kCtrlO;
}

// Removes the character at the 1-based position and appends a blank, keeping the width.
void delete_at(std::string& text, int position) {
  if (position < 1 || position > static_cast<int>(text.size())) return;
  text.erase(static_cast<std::size_t>(position - 1), 1);
  text.push_back(' ');
}

void apply_scan(std::string& text, int& p, int scan) {
  const int w = static_cast<int>(text.size());
  switch (scan) {
    case key::kLeft:
      if (p > 1) --p;
      break;
    case key::kRight:
      if (p < w) ++p;
      break;
    case key::kHome:
      p = 1;
      break;
    case key::kEnd: {
      const std::size_t last = text.find_last_not_of(' ');
      p = last == std::string::npos ? 1 : std::min(static_cast<int>(last) + 2, w);
      break;
    }
    case key::kDel:
      delete_at(text, p);
      break;
    default:
      break;
  }
}

void apply_control(std::string& text, int& p, char c) {
  switch (c) {
    case kCtrlG:
      delete_at(text, p);
      break;
    case key::kBackspace:
      if (p > 1) {
        delete_at(text, p - 1);
        --p;
      }
      break;
    case kCtrlY:
      text.assign(text.size(), ' ');
      p = 1;
      break;
    default:
      break;
  }
}

// A key of several characters (the nearest form of a character CP437 lacks, "EUR") goes in
// whole where the field's trailing blanks leave room for it, else the bell sounds.
void insert_text(std::string& text, int& p, std::string_view t) {
  const std::size_t w = text.size();
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t used = last == std::string::npos ? 0 : last + 1;
  const std::size_t at = static_cast<std::size_t>(p - 1);
  // Only blanks may drop off the end, and none of the inserted text.
  if (used + t.size() > w || at + t.size() > w) {
    BEEP();
    return;
  }
  text.insert(at, t);
  text.resize(w);
  p = static_cast<int>(std::min(at + t.size() + 1, w));
}

// The field in the field role, then the editing position in its own role.
void show_field(int column, int row, const std::string& text, int p) {
  const auto& rt = ctx().rt;
  USE_ROLE(rt.edit_field_role);
  WRITE_AT(row, column, text);
  if (p >= 1 && p <= static_cast<int>(text.size())) {
    USE_ROLE(rt.edit_cursor_role);
    WRITE_AT(row, column + p - 1,
             std::string_view(text).substr(static_cast<std::size_t>(p - 1), 1));
  }
}

}  // namespace

bool apply_edit_key(std::string& text, int& position, std::string_view key_text, int& leaving_key) {
  if (key_text.empty()) return false;
  const int w = static_cast<int>(text.size());
  position = std::clamp(position, 1, std::max(w, 1));
  if (key::is_extended(key_text)) {
    const int scan = static_cast<unsigned char>(key_text[1]);
    apply_scan(text, position, scan);
    if (!is_leaving_scan(scan)) return false;
    leaving_key = scan;
    return true;
  }
  if (key_text.size() != 1) {
    insert_text(text, position, key_text);
    return false;
  }
  const char c = key_text[0];
  if (is_printable(static_cast<unsigned char>(c))) {
    if (w == 0) return false;
    text.insert(static_cast<std::size_t>(position - 1), 1, c);
    text.resize(static_cast<std::size_t>(w));
    if (position < w) ++position;
    return false;
  }
  apply_control(text, position, c);
  if (!is_leaving_char(c)) return false;
  leaving_key = static_cast<unsigned char>(c);
  return true;
}

void EDIT_LINE(int column, int row, std::string& text, int& leaving_key) {
  int p = 1;
  for (;;) {
    show_field(column, row, text, p);
    if (apply_edit_key(text, p, READ_KEY(), leaving_key)) break;
  }
  USE_ROLE(ctx().rt.edit_after_role);
  WRITE_AT(row, column, text);
  SET_CURSOR(0, 0);
}

void SET_EDIT_ROLES(int field_role, int cursor_role, int after_role) {
  auto& rt = ctx().rt;
  rt.edit_field_role = field_role;
  rt.edit_cursor_role = cursor_role;
  rt.edit_after_role = after_role;
}

void EDIT_NUMBER(int column, int row, std::string& text, int& leaving_key, int width,
                 long maximum) {
  EDIT_LINE(column, row, text, leaving_key);
  // The field holds a 32-bit number; a larger maximum admits every value that fits.
  const long limit = std::clamp<long>(maximum, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
  FIT_NUMBER(text, width, static_cast<std::int32_t>(limit));
  WRITE_AT(row, column, text);
}

void EDIT_FLAG(int column, int row, std::string& text, int& leaving_key) {
  EDIT_LINE(column, row, text, leaving_key);
  text = CHECK_MARK(text);
  WRITE_AT(row, column, text);
}

void EDIT_CHAR_CODE(int column, int row, std::string& text, int& leaving_key) {
  EDIT_LINE(column, row, text, leaving_key);
  CHAR_CODE_NORM(text);
  WRITE_AT(row, column, text);
}

bool IS_YES(std::string_view text) {
  return !text.empty() && std::string_view("JXYjxy").find(text[0]) != std::string_view::npos;
}

std::string CHECK_MARK(std::string_view text) { return IS_YES(text) ? "X" : " "; }

void CHAR_CODE_NORM(std::string& text) {
  if (text == "   ") return;  // an empty code stays empty
  std::int32_t code;
  if (!text.empty() && text[0] == '&') {
    std::string hex = "$";
    hex.append(text, 1, 2);
    code = TEXT_TO_LONG(hex);
  } else if (!text.empty() && text[0] == '"') {
    code = text.size() >= 2 ? static_cast<unsigned char>(text[1]) : 0;
  } else {
    code = TEXT_TO_LONG(text);
  }
  text = CODE_TEXT(code);
}

std::string CODE_TEXT(int code) {
  if (code < 0 || code > 255) code = 0;
  std::string t = std::to_string(code);
  return std::string(3 - t.size(), ' ') + t;
}

}  // namespace runtime
