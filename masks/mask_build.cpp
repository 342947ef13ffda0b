// Building a mask: the title, body lines one by one, or a whole mask from one text.
#include <string>

#include "masks/mask_parser.h"
#include "masks/masks.h"
#include "vars/vars.h"

namespace masks {

namespace {

// Parses one line; when it fails, the line leaves nothing behind (no fields, no colour or
// edit-role change, an empty line record) so that stale fields never point at a line
// that is reused or does not exist.
bool parse_or_undo(MASKE& m, int line, std::string_view text) {
  const int fields = m.field_count;
  const int colour = m.current_colour;
  const EditColours edit = m.editor_colours;
  if (parse_mask_line(m, line, text)) return true;
  m.field_count = fields;
  m.current_colour = colour;
  m.editor_colours = edit;
  m.lines[static_cast<std::size_t>(line)] = MaskLine{};
  return false;
}

}  // namespace

void MASKE_BEGINN(MASKE& m, int column, int row, std::string_view title) {
  m.status = 0;
  m.error_text.clear();
  m.column = column;
  m.row = row;
  m.editor_colours = kDefaultEditColours;
  m.current_colour = 8;  // the title's colour
  m.field_count = 0;
  m.current_field = 0;
  m.next_field = 0;
  m.redraw_request = kRedrawNone;
  parse_or_undo(m, 0, title);
  m.line_count = 0;
  m.current_colour = 7;  // body lines start in the window's text colour, never the title's
  m.laid_out = false;
  m.leave_on_pgup = false;
  m.leave_on_pgdn = false;
}

void MASKE_ZEILE(MASKE& m, std::string_view text) {
  if (m.line_count >= m.max_lines) {
    mask_fail(m, kTooManyLines, "");
    return;
  }
  ++m.line_count;
  if (!parse_or_undo(m, m.line_count, text)) --m.line_count;
}

namespace {

// The title and the body pieces come from next_piece, which sets position to 0 after the
// last one; a "\" at the very end gives no empty line.
template <class NextPiece>
void define_from_pieces(MASKE& m, int column, int row, NextPiece next_piece) {
  int position = 1;
  const std::string title = next_piece(position);
  MASKE_BEGINN(m, column, row, title);
  while (position != 0 && m.status == 0) MASKE_ZEILE(m, next_piece(position));
  m.laid_out = false;
}

}  // namespace

void MASKE_TEXT(MASKE& m, int column, int row, std::string_view text) {
  define_from_pieces(m, column, row,
                     [text](int& position) { return vars::V_TOKEN(text, position, "\\"); });
}

void MASKE_TEXT(MASKE& m, int column, int row, const runtime::LongText& text) {
  define_from_pieces(m, column, row,
                     [&text](int& position) { return vars::V_TOKEN_LONG(text, position, '\\'); });
}

}  // namespace masks
