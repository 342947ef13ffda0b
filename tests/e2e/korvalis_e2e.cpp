#include "tests/e2e/korvalis_e2e.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace e2e {

namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kMenuBottomRow = kMenuRow + 2 * static_cast<int>(kMenuLines.size()) + 2;  // 20

// The characters of the menu screen, row by row, with the frame characters given.
struct FrameChars {
  char32_t top_left, top, top_right, side_left, side_right, bottom_left, bottom, bottom_right;
};

using Grid = std::array<std::array<char32_t, kScreenColumns>, kScreenRows>;

void put(Grid& grid, int row, int column, std::string_view ascii) {
  for (char c : ascii) grid[row][column++] = static_cast<char32_t>(c);
}

Grid blank_grid() {
  Grid grid;
  for (auto& row : grid) row.fill(U' ');
  return grid;
}

void put_lines(Grid& grid) {
  for (std::size_t j = 0; j < kMenuLines.size(); ++j) {
    put(grid, kMenuRow + 2 + 2 * static_cast<int>(j), kMenuTextColumn, kMenuLines[j]);
  }
}

std::string utf8_of(char32_t c) { return Cell{c}.utf8(); }

// Compares the screen with the expected characters; lists the first differences.
class Mismatches {
 public:
  void add(int row, int column, const std::string& what) {
    if (++count_ <= 12) out_ << "\n  row " << row << ", column " << column << ": " << what;
  }
  ::testing::AssertionResult result(const PtyTerminal& term) const {
    if (count_ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count_ << " cell(s) differ:" << out_.str() << "\n"
                                         << term.dump();
  }

 private:
  int count_ = 0;
  std::ostringstream out_;
};

void compare_chars(const PtyTerminal& term, const Grid& grid, Mismatches& mismatches) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = term.cell(r, c);
      if (cell.ch != grid[r][c]) {
        mismatches.add(r, c, "\"" + cell.utf8() + "\" instead of \"" + utf8_of(grid[r][c]) + "\"");
      }
    }
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Colours& c) {
  return out << "fg " << c.fg << " on bg " << c.bg;
}

::testing::AssertionResult colour_menu_shown(const PtyTerminal& term, const MenuColours& colours) {
  Grid grid = blank_grid();
  std::array<std::array<const Colours*, kScreenColumns>, kScreenRows> roles;
  for (auto& row : roles) row.fill(&colours.background);

  // Top edge: the half block, then the title bar of the box's width.
  grid[kMenuRow][kMenuColumn] = U'▄';
  roles[kMenuRow][kMenuColumn] = &colours.frame;
  const int pad = (kMenuWidth - static_cast<int>(kMenuTitle.size())) / 2;
  put(grid, kMenuRow, kMenuColumn + 1 + pad, kMenuTitle);
  for (int c = kMenuColumn + 1; c <= kMenuColumn + kMenuWidth; ++c) roles[kMenuRow][c] = &colours.title;
  // Left side and interior.
  for (int r = kMenuRow + 1; r < kMenuBottomRow; ++r) {
    grid[r][kMenuColumn] = U'█';
    roles[r][kMenuColumn] = &colours.frame;
    for (int c = kMenuColumn + 1; c <= kMenuColumn + kMenuWidth; ++c) roles[r][c] = &colours.interior;
  }
  put_lines(grid);
  // Bottom edge: as wide as the box, starting under the left side.
  for (int c = kMenuColumn; c < kMenuColumn + kMenuWidth; ++c) {
    grid[kMenuBottomRow][c] = U'▀';
    roles[kMenuBottomRow][c] = &colours.frame;
  }

  Mismatches mismatches;
  compare_chars(term, grid, mismatches);
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Colours actual = colours_of(term.cell(r, c));
      if (actual != *roles[r][c]) {
        std::ostringstream what;
        what << actual << " instead of " << *roles[r][c];
        mismatches.add(r, c, what.str());
      }
    }
  }
  return mismatches.result(term);
}

::testing::AssertionResult mono_menu_shown(const PtyTerminal& term) {
  Grid grid = blank_grid();
  // p = (33 - 29) div 2 = 2, reduced to 1: one "═", a blank, the title, a blank, the rest "═".
  grid[kMenuRow][kMenuColumn] = U'╔';
  for (int c = kMenuColumn + 1; c <= kMenuColumn + kMenuWidth; ++c) grid[kMenuRow][c] = U'═';
  grid[kMenuRow][kMenuColumn + 2] = U' ';
  put(grid, kMenuRow, kMenuColumn + 3, kMenuTitle);
  grid[kMenuRow][kMenuColumn + 3 + static_cast<int>(kMenuTitle.size())] = U' ';
  grid[kMenuRow][kMenuColumn + kMenuWidth + 1] = U'╗';
  for (int r = kMenuRow + 1; r < kMenuBottomRow; ++r) {
    grid[r][kMenuColumn] = U'║';
    grid[r][kMenuColumn + kMenuWidth + 1] = U'║';
  }
  put_lines(grid);
  grid[kMenuBottomRow][kMenuColumn] = U'╚';
  for (int c = kMenuColumn + 1; c <= kMenuColumn + kMenuWidth; ++c) grid[kMenuBottomRow][c] = U'═';
  grid[kMenuBottomRow][kMenuColumn + kMenuWidth + 1] = U'╝';

  Mismatches mismatches;
  compare_chars(term, grid, mismatches);
  // Monochrome shows normal grey on black only: no colour, nothing bright.
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = term.cell(r, c);
      const bool grey = cell.fg == 7 || cell.fg == kDefaultColour;
      const bool black = cell.bg == 0 || cell.bg == kDefaultColour;
      if (!grey || !black || cell.bold || cell.reverse) {
        std::ostringstream what;
        what << colours_of(cell) << (cell.bold ? " bold" : "") << (cell.reverse ? " reverse" : "")
             << " instead of grey on black";
        mismatches.add(r, c, what.str());
      }
    }
  }
  return mismatches.result(term);
}

::testing::AssertionResult wait_for_colour_menu(PtyTerminal& term, const MenuColours& colours) {
  return term.wait_for([&] { return colour_menu_shown(term, colours); }, "the colour menu");
}

::testing::AssertionResult wait_for_mono_menu(PtyTerminal& term) {
  return term.wait_for([&] { return mono_menu_shown(term); }, "the monochrome menu");
}

::testing::AssertionResult wait_for_main_menu(PtyTerminal& term, Duration timeout) {
  return term.wait_for_text_at(kMenuRow, kMenuTextColumn, kMenuTitle, timeout);
}

::testing::AssertionResult wait_for_end_question(PtyTerminal& term) {
  // Title of 17 characters and two lines: x = 29, y = 9, lines on rows 11 and 13.
  auto shown = term.wait_until(
      [&] {
        return term.text(9, 32, 17) == "KORVALIS beenden:" &&
               term.text(11, 32, 17) == "Programm wirklich" &&
               term.text(13, 32, 14) == "beenden (J/N)?";
      },
      "the end question");
  if (!shown) return shown;
  if (term.contains(kMenuTitle)) {
    return ::testing::AssertionFailure() << "the menu is still on the screen\n" << term.dump();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult wait_for_unkept_invoice_question(PtyTerminal& term,
                                                            std::string_view number) {
  const std::string first = (number.empty() ? std::string("Die Rechnung")
                                            : "Die Rechnung " + std::string(number)) +
                            " ist weder gebucht noch abgelegt.";
  // Title and two lines, centred: the lines on rows 11 and 13, both starting in the column
  // of the title's box interior.
  const int column = (80 - (static_cast<int>(first.size()) + 4)) / 2 + 3;
  return term.wait_until(
      [&] {
        return term.row_text(9).find("KORVALIS beenden:") != std::string::npos &&
               term.text(11, column, static_cast<int>(first.size())) == first &&
               term.text(13, column, 23) == "Trotzdem beenden (J/N)?" &&
               !term.contains(kMenuTitle);
      },
      "the question for the unkept invoice");
}

::testing::AssertionResult terminal_restored(const PtyTerminal& term, ShellScreen shell) {
  if (term.alternate_screen()) {
    return ::testing::AssertionFailure() << "still on the alternate screen\n" << term.dump();
  }
  if (shell == ShellScreen::kBack && !term.contains(kShellLine)) {
    return ::testing::AssertionFailure() << "the shell's screen is not back\n" << term.dump();
  }
  if (!term.cursor_visible()) {
    return ::testing::AssertionFailure() << "the cursor is still hidden\n" << term.dump();
  }
  return term.modes_restored();
}

std::string colour_file(const std::array<RoleRecord, 65>& roles) {
  std::string file = "wuka VOXRAN Bildschirmfarben\x1a";
  for (const auto& role : roles) {
    std::string record(23, '\0');
    record[0] = static_cast<char>(role.name.size());
    role.name.copy(record.data() + 1, 16);
    for (int i = 0; i < 6; ++i) record[17 + i] = static_cast<char>(role.colours[i]);
    file += record;
  }
  return file;
}

PtyTerminal& KorvalisTest::open(TerminalOptions options) {
  term_ = std::make_unique<PtyTerminal>(std::move(options));
  return *term_;
}

PtyTerminal& KorvalisTest::launch(std::vector<std::string> arguments) {
  if (!term_) open();
  term_->start({kKorvalis, std::move(arguments), {}});
  return *term_;
}

std::string today(int days_later) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Counted from noon, so that a change to or from summer time moves no day.
  t.tm_mday += days_later;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::mktime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", t.tm_mday % 100, (t.tm_mon + 1) % 100,
                t.tm_year % 100);
  return text;
}

}  // namespace e2e
