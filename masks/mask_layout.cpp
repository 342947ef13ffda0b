// The layout step: mask width, padding, centring on the screen and of the title.
#include <algorithm>
#include <string>

#include "masks/mask_parser.h"
#include "masks/masks.h"
#include "runtime/text.h"

namespace masks {

namespace {

constexpr int kScreenColumns = 80;
constexpr int kMaxBodyLines = 22;

// Appends blanks, keeping the line text within its limit; the visible width follows.
void pad_line(MaskLine& line, int blanks) {
  const int room = kLineTextLimit - static_cast<int>(line.text.size());
  const int added = std::clamp(blanks, 0, std::max(room, 0));
  line.text.append(static_cast<std::size_t>(added), ' ');
  line.visible_width += added;
}

}  // namespace

bool layout(MASKE& m) {
  if (m.laid_out) return true;
  int width = 0;
  for (int i = 0; i <= m.line_count; ++i)
    width = std::max(width, m.lines[static_cast<std::size_t>(i)].visible_width);
  if (width > kScreenColumns) return mask_fail(m, kTooWide, runtime::INT_TEXT(width));
  if (m.line_count > kMaxBodyLines) return mask_fail(m, kTooHigh, runtime::INT_TEXT(m.line_count));

  for (int i = 1; i <= m.line_count; ++i) {
    MaskLine& line = m.lines[static_cast<std::size_t>(i)];
    pad_line(line, width - line.visible_width);
  }
  if (m.column == 0) m.column = (kScreenColumns - width) / 2;
  if (m.row == 0) m.row = (24 - m.line_count) / 2;
  m.width = width;
  m.height = m.line_count;

  MaskLine& title = m.lines[0];
  if (title.text.size() >= 2 && title.text[0] == kColourEscape)
    title.start_colour = static_cast<unsigned char>(title.text[1]);
  const int free = width - title.visible_width;
  const int front = free / 2;
  title.text.insert(0, static_cast<std::size_t>(front), ' ');
  title.visible_width += front;
  pad_line(title, free - front);
  if (title.text.size() > static_cast<std::size_t>(kLineTextLimit)) title.text.resize(kLineTextLimit);
  for (int i = 1; i <= m.field_count; ++i) {
    MaskField& f = m.fields[static_cast<std::size_t>(i)];
    if (f.line == 0) f.column += front;
  }
  m.laid_out = true;
  return true;
}

}  // namespace masks
