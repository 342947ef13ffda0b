#include "setup/table_screen.h"

#include <algorithm>

#include "masks/masks.h"
#include "runtime/line_editor.h"
#include "runtime/screen.h"

namespace setup {

namespace {

constexpr unsigned char kSingleVertical = 179, kDoubleVertical = 186;
constexpr char kHorizontal = static_cast<char>(196);

// 0 no separator, 1 single, 2 double.
int separator_kind(std::string_view line, std::size_t i) {
  if (i >= line.size()) return 0;
  const auto c = static_cast<unsigned char>(line[i]);
  return c == kSingleVertical ? 1 : c == kDoubleVertical ? 2 : 0;
}

// The joint of a single horizontal line with verticals going up and/or down; kind 2 takes
// the form with a double vertical.
char joint(bool up, bool down, bool left_end, bool right_end, int kind) {
  struct Forms {
    unsigned char single, dbl;
  };
  Forms f{};
  if (up && down) {
    f = left_end ? Forms{195, 199} : right_end ? Forms{180, 182} : Forms{197, 215};
  } else if (down) {
    f = left_end ? Forms{218, 214} : right_end ? Forms{191, 183} : Forms{194, 210};
  } else {
    f = left_end ? Forms{192, 211} : right_end ? Forms{217, 189} : Forms{193, 208};
  }
  return static_cast<char>(kind == 2 ? f.dbl : f.single);
}

std::string frame_line(std::string_view above, std::string_view below) {
  const std::size_t n = std::max(above.size(), below.size());
  std::string out(n, kHorizontal);
  for (std::size_t i = 0; i < n; ++i) {
    const int a = separator_kind(above, i), b = separator_kind(below, i);
    if (a == 0 && b == 0) continue;
    out[i] = joint(a != 0, b != 0, i == 0, i + 1 == n, std::max(a, b));
  }
  return out;
}

}  // namespace

std::string fit(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

std::string top_frame_line(std::string_view below) { return frame_line({}, below); }
std::string middle_frame_line(std::string_view above, std::string_view below) {
  return frame_line(above, below);
}
std::string bottom_frame_line(std::string_view above) { return frame_line(above, {}); }

LineTable::LineTable(std::string title, std::vector<std::string> headings, std::string row_skeleton,
                     std::vector<Cell> cells, std::vector<std::string> lines)
    : SCROLLTABELLE(static_cast<int>(lines.size()), static_cast<int>(cells.size()),
                    // Rows stand from below the heading rule down to row 22.
                    kBottomLineRow - 3 - static_cast<int>(headings.size())),
      title_(std::move(title)),
      headings_(std::move(headings)),
      skeleton_(std::move(row_skeleton)),
      cells_(std::move(cells)),
      lines_(std::move(lines)),
      first_row_(3 + static_cast<int>(headings_.size())) {}

std::string LineTable::cell_text(int r, int c) const {
  const Cell& k = cell(c);
  return fit(std::string_view(line(r)).substr(std::min(line(r).size(), static_cast<std::size_t>(k.text_column - 1))),
             k.width);
}

void LineTable::set_cell_text(int r, int c, const std::string& text) {
  const Cell& k = cell(c);
  std::string& l = lines_.at(static_cast<std::size_t>(r - 1));
  const auto end = static_cast<std::size_t>(k.text_column - 1 + k.width);
  if (l.size() < end) l.resize(end, ' ');
  l.replace(static_cast<std::size_t>(k.text_column - 1), static_cast<std::size_t>(k.width), fit(text, k.width));
}

void LineTable::TABELLE_RAHMEN() {
  runtime::TITLE_SCREEN(kTitleRole, kScreenRole, title_);
  runtime::USE_ROLE(kScreenRole);
  int r = 1;
  runtime::WRITE_AT(r++, 0, top_frame_line(headings_.front()));
  for (const auto& h : headings_) runtime::WRITE_AT(r++, 0, h);
  runtime::WRITE_AT(r, 0, middle_frame_line(headings_.back(), skeleton_));
}

void LineTable::ZEILE_ZEIGEN(int r, int s) {
  runtime::USE_ROLE(kRowRole);
  runtime::WRITE_AT(screen_row_of(s), 0, line(r));
}

void LineTable::TABELLE_FUSS() {
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(kBottomLineRow, 0, bottom_frame_line(skeleton_));
}

int LineTable::edit_cell(int c) {
  const Cell& k = cell(c);
  std::string text = cell_text(row, c);
  int leaving = 0;
  const int x = k.text_column - 1, y = screen_row_of(screen_row);
  switch (k.kind) {
    case CellKind::kText:
      runtime::EDIT_LINE(x, y, text, leaving);
      break;
    case CellKind::kNumber:
      runtime::EDIT_NUMBER(x, y, text, leaving, k.width, k.maximum);
      break;
    case CellKind::kFlag:
      runtime::EDIT_FLAG(x, y, text, leaving);
      break;
    case CellKind::kByte:
      runtime::EDIT_CHAR_CODE(x, y, text, leaving);
      break;
  }
  set_cell_text(row, c, text);
  return leaving;
}

void LineTable::ZELLE_EDIT(int c) { key = static_cast<std::int16_t>(edit_cell(c)); }

bool show_text_mask(std::string_view title, std::initializer_list<std::string_view> lines) {
  runtime::CLEAR_SCREEN();
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) masks::MASKE_ZEILE(m, line);
  masks::MASKE_ZEIGEN(m);
  if (m.status < 0) {
    m.FEHLER_MELDEN();
    return false;
  }
  return true;
}

}  // namespace setup
