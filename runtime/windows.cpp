#include "runtime/windows.h"

#include <algorithm>

#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/screen.h"

namespace runtime {

namespace {

constexpr int kRows = platform::kRows, kColumns = platform::kColumns;

// A rectangle of cells, cut to the part that lies on the screen.
struct Area {
  int column, row, width, height;
};

Area on_screen(int column, int row, int width, int height) {
  const int left = std::max(column, 0), top = std::max(row, 0);
  const int right = std::min(column + std::max(width, 0), kColumns);
  const int bottom = std::min(row + std::max(height, 0), kRows);
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

std::uint8_t* cell(int row, int column) {
  return ctx().rt.image.data() + 2 * (row * kColumns + column);
}

// Writes the part of text that falls on row between columns 0 and 79, in the current
// attribute; a window near the edge must not wrap onto the next row.
void write_clipped(int row, int column, std::string_view text) {
  if (row < 0 || row >= kRows) return;
  const int first = std::max(0, -column);
  const int last = std::min(static_cast<int>(text.size()), kColumns - column);
  if (first >= last) return;
  WRITE_AT(row, column + first,
           text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
}

std::string repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

// The character of a shade style: 3 blank, 4..7 the three shades and the full block.
char style_char(int style) {
  switch (style) {
    case 4:
      return static_cast<char>(176);
    case 5:
      return static_cast<char>(177);
    case 6:
      return static_cast<char>(178);
    case 7:
      return static_cast<char>(219);
    default:
      return ' ';
  }
}

void shadow_cell(int row, int column, int style, std::uint8_t attribute) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  std::uint8_t* c = cell(row, column);
  if (style != 1) c[0] = static_cast<std::uint8_t>(style_char(style));
  c[1] = attribute;
}

// The shadow falls to the lower left: the column left of the window and the row below it.
void draw_shadow(const Window& w) {
  const int style = w.shadow_style;
  if (style != 1 && (style < 3 || style > 7)) return;
  const std::uint8_t attribute = role_raw_attribute(w.shadow_role);
  if (w.column > 0)
    for (int r = w.row + 1; r <= w.row + w.height; ++r)
      shadow_cell(r, w.column - 1, style, attribute);
  for (int c = w.column; c <= w.column + w.width - 2; ++c)
    shadow_cell(w.row + w.height, c, style, attribute);
}

// left, then middle characters, then right: width characters in all (a window narrower than
// two cells gets only the part that fits).
std::string frame_line(char left, char middle, char right, int width) {
  std::string line = left + repeat(width - 2, middle) + right;
  line.resize(static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(line.size()))));
  return line;
}

void draw_lined_frame(const Window& w, const char (&g)[6]) {
  // g: top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  write_clipped(w.row, w.column, frame_line(g[0], g[1], g[2], w.width));
  const std::string side = frame_line(g[3], ' ', g[3], w.width);
  for (int r = w.row + 1; r <= w.row + w.height - 2; ++r) write_clipped(r, w.column, side);
  // The last row of a window one row high is its first; a window of no rows has none.
  if (w.height >= 1)
    write_clipped(w.row + w.height - 1, w.column, frame_line(g[4], g[1], g[5], w.width));
}

void draw_blank_frame(const Window& w) {
  const std::string blanks = repeat(w.width, ' ');
  for (int r = w.row; r < w.row + w.height; ++r) write_clipped(r, w.column, blanks);
}

void draw_shaded_frame(const Window& w, char shade) {
  if (w.width < 1) return;
  const std::string full = repeat(w.width, shade);
  write_clipped(w.row, w.column, full);
  for (int r = w.row + 1; r <= w.row + w.height - 2; ++r) {
    write_clipped(r, w.column, std::string(1, shade));
    write_clipped(r, w.column + w.width - 1, std::string(1, shade));
  }
  if (w.height >= 1) write_clipped(w.row + w.height - 1, w.column, full);
}

void draw_frame(const Window& w) {
  static constexpr char kSingle[6] = {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
  static constexpr char kDouble[6] = {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};
  switch (w.frame_style) {
    case 1:
      USE_ROLE(w.frame_role);
      draw_lined_frame(w, kSingle);
      break;
    case 2:
      USE_ROLE(w.frame_role);
      draw_lined_frame(w, kDouble);
      break;
    case 3:
      USE_ROLE(w.frame_role);
      draw_blank_frame(w);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      USE_ROLE(w.frame_role);
      draw_shaded_frame(w, style_char(w.frame_style));
      break;
    default:
      USE_ROLE(w.text_role);
      draw_blank_frame(w);
      break;
  }
}

}  // namespace

void WINDOW_INIT(Window& w) { w = Window{}; }

void WINDOW_SIZE(int width, int height, int frame_style, int shadow_style, Window& w) {
  w.width = width;
  w.height = height;
  w.frame_style = frame_style;
  w.shadow_style = shadow_style;
}

void WINDOW_ROLES(int frame_role, int fill_role, int shadow_role, int text_role, int title_role,
                  Window& w) {
  if (frame_role >= 0) w.frame_role = frame_role;
  if (fill_role >= 0) w.fill_role = fill_role;
  if (shadow_role >= 0) w.shadow_role = shadow_role;
  if (text_role >= 0) w.text_role = text_role;
  if (title_role > 0) w.title_role = title_role;
}

void WINDOW_OPEN(int column, int row, std::string_view title, Window& w) {
  // Opening again without a close would save the window itself as its background and lose
  // the screen below it for good; put that screen back first, so the window moves instead.
  if (w.open) WINDOW_CLOSE(w);
  w.column = column;
  w.row = row;
  if (column > 0)
    SAVE_AREA(w.save_buffer, column - 1, row, w.width + 1, w.height + 1);
  else
    SAVE_AREA(w.save_buffer, column, row, w.width, w.height + 1);
  draw_shadow(w);
  draw_frame(w);
  if (!title.empty()) {
    const std::string_view shown = title.substr(0, static_cast<std::size_t>(std::max(w.width, 0)));
    USE_ROLE(w.title_role);
    write_clipped(row, column + (w.width - static_cast<int>(shown.size())) / 2, shown);
  }
  FILL_AREA(column + 1, row + 1, w.width - 2, w.height - 2, w.fill_role, ' ');
  WINDOW_TEXT_ROLE(w.text_role, w);
  w.open = true;
}

void WINDOW_CLOSE(Window& w) {
  // A closed window's buffer holds a stale background; painting it again would overwrite
  // whatever the screen shows now.
  if (!w.open) return;
  RESTORE_AREA(w.save_buffer);
  w.open = false;
}

void WINDOW_WRITE(int row_offset, int column_offset, std::string_view text, const Window& w) {
  write_clipped(w.row + row_offset, w.column + column_offset, text);
}

void WINDOW_TEXT_ROLE(int role, Window& w) {
  w.text_role = role;
  USE_ROLE(role);
}

void SAVE_AREA(std::vector<std::uint8_t>& buffer, int column, int row, int width, int height) {
  // Only the part on the screen is kept, so every byte of the header fits its byte and
  // RESTORE_AREA never reaches past the image.
  const Area a = on_screen(column, row, width, height);
  const std::size_t row_bytes = static_cast<std::size_t>(a.width) * 2;
  buffer.resize(4 + row_bytes * static_cast<std::size_t>(a.height));
  buffer[0] = static_cast<std::uint8_t>(a.column);
  buffer[1] = static_cast<std::uint8_t>(a.row);
  buffer[2] = static_cast<std::uint8_t>(a.width);
  buffer[3] = static_cast<std::uint8_t>(a.height);
  for (int r = 0; r < a.height; ++r) {
    const std::uint8_t* from = cell(a.row + r, a.column);
    std::copy(from, from + row_bytes,
              buffer.begin() + 4 + static_cast<std::ptrdiff_t>(r * row_bytes));
  }
}

void RESTORE_AREA(const std::vector<std::uint8_t>& buffer) {
  if (buffer.size() < 4) return;
  // The header is checked as if it came from anywhere: an area that does not lie on the
  // screen or is longer than the buffer is not put back.
  const int column = buffer[0], row = buffer[1], width = buffer[2], height = buffer[3];
  if (column + width > kColumns || row + height > kRows) return;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
  if (buffer.size() < 4 + row_bytes * static_cast<std::size_t>(height)) return;
  for (int r = 0; r < height; ++r) {
    const auto from = buffer.begin() + 4 + static_cast<std::ptrdiff_t>(r * row_bytes);
    std::copy(from, from + static_cast<std::ptrdiff_t>(row_bytes), cell(row + r, column));
  }
}

void FILL_AREA(int column, int row, int width, int height, int role, char character) {
  const std::uint8_t attribute = role_raw_attribute(role);
  const Area a = on_screen(column, row, width, height);
  for (int r = a.row; r < a.row + a.height; ++r) {
    for (int c = a.column; c < a.column + a.width; ++c) {
      std::uint8_t* p = cell(r, c);
      p[0] = static_cast<std::uint8_t>(character);
      p[1] = attribute;
    }
  }
}

}  // namespace runtime
