// Drawing a mask: the window (frame and lines) and the field values.
#include <algorithm>
#include <string>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace masks {

namespace {

constexpr int kScreenColumns = 80, kScreenRows = 25;
constexpr int kShadeRole = 4, kFrameRole = 7;

// WRITE_AT for the part of text that lies on the screen: a mask 79 or 80 wide stands at
// column 0 with its frame column outside, and nothing may wrap into the next row.
void write_clipped(int row, int column, std::string_view text) {
  if (row < 0 || row >= kScreenRows) return;
  if (column < 0) {
    const auto cut = static_cast<std::size_t>(-column);
    if (cut >= text.size()) return;
    text.remove_prefix(cut);
    column = 0;
  }
  if (column >= kScreenColumns) return;
  text = text.substr(0, static_cast<std::size_t>(kScreenColumns - column));
  if (!text.empty()) runtime::WRITE_AT(row, column, text);
}

// n frame characters (one byte each in CP437).
std::string repeat(std::string_view character, int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), character[0]);
}

// A line text piece by piece, switching to role n at every ESC n.
void draw_line(int row, int column, const MaskLine& line) {
  runtime::USE_ROLE(line.start_colour);
  const std::string_view t = line.text;
  std::size_t piece = 0;
  for (std::size_t i = t.find(kColourEscape); i != std::string_view::npos; i = t.find(kColourEscape, piece)) {
    write_clipped(row, column, t.substr(piece, i - piece));
    column += static_cast<int>(i - piece);
    if (i + 1 < t.size()) runtime::USE_ROLE(static_cast<unsigned char>(t[i + 1]));
    piece = i + 2;
    if (piece >= t.size()) return;
  }
  write_clipped(row, column, t.substr(piece));
}

}  // namespace

void MASKE::FENSTER_ZEICHNEN() {
  const int c = column, r = row, w = width, n = line_count;
  if (runtime::ctx().rt.colour_flag != 0) {
    // A shaded edge on the left and at the bottom only.
    runtime::USE_ROLE(kShadeRole);
    write_clipped(r, c - 1, "▄"_cp);
    for (int i = 1; i <= n; ++i) write_clipped(r + i, c - 1, "█"_cp);
    write_clipped(r + n + 1, c - 1, repeat("▀"_cp, w));
  } else {
    runtime::USE_ROLE(kFrameRole);
    write_clipped(r, c - 1, std::string("╔"_cp) + repeat("═"_cp, w) + std::string("╗"_cp));
    for (int i = 1; i <= n; ++i)
      write_clipped(r + i, c - 1, std::string("║"_cp) + std::string(static_cast<std::size_t>(w), ' ') +
                                      std::string("║"_cp));
    write_clipped(r + n + 1, c - 1, std::string("╚"_cp) + repeat("═"_cp, w) + std::string("╝"_cp));
  }
  for (int i = 0; i <= n; ++i) draw_line(r + i, c, lines[static_cast<std::size_t>(i)]);
}

void MASKE::FELD_ZEICHNEN(int field) {
  if (field < 1 || field > field_count) return;
  const MaskField& f = fields[static_cast<std::size_t>(field)];
  std::string_view value = vars::VD_VIEW(vars::descriptor(f.variable), f.element);
  if (f.width > 0) value = value.substr(0, static_cast<std::size_t>(f.width));
  runtime::USE_ROLE(f.colours[2]);
  write_clipped(field_screen_row(f), field_screen_column(f), value);
}

void MASKE_ZEIGEN(MASKE& m) {
  m.status = 0;
  if (!layout(m)) return;
  m.FENSTER_ZEICHNEN();
  if (m.status < 0) return;
  MASKE_FELDER(m);
}

void MASKE_FELDER(MASKE& m) {
  m.status = 0;
  if (!layout(m)) return;
  for (int i = 1; i <= m.field_count; ++i) {
    m.FELD_ZEICHNEN(i);
    if (m.status < 0) return;
  }
}

}  // namespace masks
