// The editor of one element, used by the masks for their input fields. It is the line
// editor with two differences that let the user walk through a mask with the cursor keys:
// Left in the first column leaves with Shift-Tab (to the previous field), Right in the
// last column with Tab (to the next one). Ctrl-O is an ordinary control key here.
#include <string>

#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/screen.h"
#include "vars/state.h"
#include "vars/vars.h"

namespace vars {

namespace {

constexpr char kCtrlO = 15;

void show(int column, int row, const std::string& text, int p) {
  const auto& rt = runtime::ctx().rt;
  runtime::USE_ROLE(rt.edit_field_role);
  runtime::WRITE_AT(row, column, text);
  runtime::USE_ROLE(rt.edit_cursor_role);
  runtime::WRITE_AT(row, column + p - 1, std::string_view(text).substr(static_cast<std::size_t>(p - 1), 1));
}

// One key; true when it ends editing, with the leaving key set.
bool apply_key(std::string& text, int& p, const std::string& key, int& leaving) {
  const int width = static_cast<int>(text.size());
  if (runtime::key::is_extended(key)) {
    const int scan = static_cast<unsigned char>(key[1]);
    if (scan == runtime::key::kLeft && p <= 1) {
      leaving = runtime::key::kShiftTab;
      return true;
    }
    if (scan == runtime::key::kRight && p >= width) {
      leaving = runtime::key::kTab;
      return true;
    }
  } else if (key.size() == 1 && key[0] == kCtrlO) {
    return false;
  }
  return runtime::apply_edit_key(text, p, key, leaving);
}

// Edits text of fixed width at (row, column); returns the leaving key.
int edit_text(int column, int row, std::string& text) {
  int p = 1;
  int leaving = 0;
  for (;;) {
    show(column, row, text, p);
    if (apply_key(text, p, runtime::READ_KEY(), leaving)) break;
  }
  runtime::USE_ROLE(runtime::ctx().rt.edit_after_role);
  runtime::WRITE_AT(row, column, text);
  return leaving;
}

}  // namespace

int VD_EDIT(int column, int row, int index, const Descriptor& d) {
  // Unlike a plain read, an index beyond the count is checked: it would edit another
  // variable's characters.
  const std::span<char> element = element_of(d, index, "VD_EDIT");
  std::string text(element.begin(), element.end());
  const int leaving = edit_text(column, row, text);
  const std::string normal = VD_NORM(text, d);
  runtime::WRITE_AT(row, column, normal);
  std::copy(normal.begin(), normal.end(), element_of(d, index, "VD_EDIT").begin());
  return leaving;
}

}  // namespace vars
