#include "runtime/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/pc_colours.h"
#include "runtime/colours.h"
#include "runtime/context.h"

namespace runtime {

namespace {

RuntimeState& rt() { return ctx().rt; }

void send(std::string_view bytes) { ctx().console.write_stdout(bytes); }

bool ansi() { return rt().display_mode == 0; }

constexpr std::size_t kRowBytes = 2 * platform::kColumns;

// A row of blank cells in the attribute. Blank cells are copied in by whole rows: a loop
// over the cells' byte pairs is compiled into a store that stalls at every step, and the
// screen is cleared for every mask and box.
std::array<std::uint8_t, kRowBytes> blank_row(std::uint8_t attribute) {
  std::array<std::uint8_t, kRowBytes> row{};
  for (std::size_t i = 0; i < row.size(); i += 2) {
    row[i] = ' ';
    row[i + 1] = attribute;
  }
  return row;
}

// The loops below take the state once: the context is not a value the compiler may keep.
void fill(std::uint8_t attribute) {
  const auto row = blank_row(attribute);
  std::uint8_t* image = rt().image.data();
  for (int r = 0; r < platform::kRows; ++r) std::memcpy(image + r * kRowBytes, row.data(), row.size());
}

void clear_with_current() {
  if (ansi()) send("\x1b[2J");
  fill(rt().attribute);
}

// Stores text into consecutive cells from a linear offset; what falls before the first cell
// or past the last is dropped.
void store(int offset, std::string_view text) {
  if (offset < 0) {
    const auto before = static_cast<std::size_t>(-static_cast<long>(offset));
    if (before >= text.size()) return;
    text.remove_prefix(before);
    offset = 0;
  }
  if (offset >= platform::kCells) return;
  text = text.substr(0, static_cast<std::size_t>(platform::kCells - offset));
  RuntimeState& s = rt();
  // The cells are filled in one pass without checks, which the compiler turns into wide
  // stores: masks and boxes write thousands of characters per screen.
  std::uint8_t* cell = s.image.data() + 2 * offset;
  const std::uint8_t attribute = s.attribute;
  for (std::size_t i = 0; i < text.size(); ++i) {
    cell[2 * i] = static_cast<std::uint8_t>(text[i]);
    cell[2 * i + 1] = attribute;
  }
}

void scroll_up() {
  RuntimeState& s = rt();
  auto& img = s.image;
  const std::uint8_t attribute = s.attribute;
  std::copy(img.begin() + kRowBytes, img.end(), img.begin());
  const auto row = blank_row(attribute);
  std::memcpy(img.data() + img.size() - kRowBytes, row.data(), row.size());
}

void next_row() {
  auto& s = rt();
  s.cursor_column = 0;
  if (s.cursor_row >= 24) {
    s.cursor_row = 24;
    scroll_up();
  } else {
    ++s.cursor_row;
  }
}

}  // namespace

void SET_COLOURS(int fg, int bg) {
  auto& s = rt();
  s.foreground = fg;
  s.background = bg;
  if (s.colour_flag == 1) {
    if (!ansi()) {
      s.attribute = static_cast<std::uint8_t>(fg + 16 * bg);
    } else {
      const int f = platform::pc_to_ansi(fg), b = platform::pc_to_ansi(bg);
      s.attribute = static_cast<std::uint8_t>(f + 16 * b);
      send("\x1b[3" + std::to_string(f) + ";4" + std::to_string(b) + "m");
    }
    return;
  }
  // Monochrome: three looks only.
  int mf, mb;
  const char* seq;
  if (bg == fg) {
    mf = 0, mb = 0, seq = "\x1b[8m";
  } else if (bg < fg) {
    mf = 7, mb = 0, seq = "\x1b[0m";
  } else {
    mf = 0, mb = 7, seq = "\x1b[0;7m";
  }
  s.attribute = static_cast<std::uint8_t>(mf + 16 * mb);
  if (ansi()) send(seq);
}

void USE_ROLE(int number) {
  rt().current_role = number;
  const ColourPair p = role_pair(number);
  SET_COLOURS(p.fg, p.bg);
}

void SET_CURSOR(int row, int column) {
  RuntimeState& s = rt();
  s.cursor_row = row;
  s.cursor_column = column;
  if (s.display_mode == 0) send("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "f");
}

void WRITE_AT(int row, int column, std::string_view text) {
  if (ansi()) {
    SET_CURSOR(row, column);
    send(text);
  }
  store(row * 80 + column, text);
  SET_CURSOR(row, column);
}

void CLEAR_SCREEN_ROLE(int role) {
  USE_ROLE(role);
  clear_with_current();
  SET_CURSOR(0, 0);
}

void CLEAR_SCREEN() { CLEAR_SCREEN_ROLE(1); }

void CLEAR_SCREEN_COLOURS(int fg, int bg) {
  auto& s = rt();
  if (ansi()) {
    SET_COLOURS(fg, bg);
  } else {
    s.foreground = fg;
    s.background = bg;
    s.attribute = static_cast<std::uint8_t>(fg + 16 * bg);
  }
  clear_with_current();
  SET_CURSOR(0, 0);
}

void TITLE_SCREEN(int title_role, int screen_role, std::string_view title) {
  CLEAR_SCREEN_ROLE(screen_role);
  USE_ROLE(title_role);
  WRITE_AT(0, 0, std::string(80, ' '));
  WRITE_AT(0, (80 - static_cast<int>(title.size())) / 2, title);
  SET_CURSOR(1, 0);
  USE_ROLE(screen_role);
}

void RESTORE_SCREEN() {
  auto& s = rt();
  s.attribute = 7;
  s.foreground = 7;
  s.background = 0;
  if (ansi()) {
    send("\x1b[0m");
    send("\x1b[2J");
  }
  fill(7);
  // The text cursor belongs to the terminal again when the console is restored.
}

void WRITE(std::string_view text) {
  auto& s = rt();
  if (!s.output_attached) {
    send(text);
    return;
  }
  if (ansi()) send(text);
  for (char c : text) {
    if (c == '\r') {
      next_row();
    } else if (c == '\n') {
      s.cursor_column = 0;
    } else {
      store(s.cursor_row * 80 + s.cursor_column, std::string_view(&c, 1));
      if (++s.cursor_column >= 80) next_row();
    }
  }
}

void WRITELN(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  WRITE(line);
}

std::uint8_t cell_char(int row, int column) { return rt().image[2 * (row * 80 + column)]; }
std::uint8_t cell_attr(int row, int column) { return rt().image[2 * (row * 80 + column) + 1]; }

std::string row_text(int row, int column, int count) {
  std::string out;
  for (int c = column; c < 80 && c < column + count; ++c)
    out += static_cast<char>(cell_char(row, c));
  return out;
}

void present_screen() { ctx().console.present(rt().image.data()); }

}  // namespace runtime
