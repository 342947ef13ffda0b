// The common screen of the setup program's tables: a title bar, a frame around the column
// headings, one display line per table row, a bottom frame line. A cell is a fixed column
// range of its row's display line; the tables convert the lines back into their data only
// when the editor is left.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "masks/scroll_table.h"

namespace setup {

enum class CellKind {
  kText,    // edited as it stands
  kNumber,  // 1 .. maximum, right-aligned; anything else is blank (0)
  kFlag,    // "X" or blank
  kByte,    // blank, decimal, "&" and two hex digits, or a double quote and a character
};

struct Cell {
  int text_column;  // 1-based position in the display line
  int width;
  CellKind kind = CellKind::kText;
  int maximum = 0;  // numbers only
};

// Where the table rows stand on the screen.
inline constexpr int kTitleRole = 8, kScreenRole = 7, kRowRole = 9;
inline constexpr int kBottomLineRow = 23;

class LineTable : public masks::SCROLLTABELLE {
 public:
  // One heading line above the rows gives 19 visible rows from screen row 4; every further
  // heading line costs one row.
  LineTable(std::string title, std::vector<std::string> headings, std::string row_skeleton,
            std::vector<Cell> cells, std::vector<std::string> lines);

  void ZELLE_EDIT(int c) override;
  void TABELLE_RAHMEN() override;
  void ZEILE_ZEIGEN(int r, int s) override;
  void TABELLE_FUSS() override;

  // Row r (1-based) and the text of its cell c (1-based).
  const std::string& line(int r) const { return lines_.at(static_cast<std::size_t>(r - 1)); }
  std::string cell_text(int r, int c) const;
  void set_cell_text(int r, int c, const std::string& text);

  // Screen row of window line s.
  int screen_row_of(int s) const { return first_row_ + s - 1; }
  const Cell& cell(int c) const { return cells_.at(static_cast<std::size_t>(c - 1)); }

 protected:
  // Edits cell c of the current row with the editor of its kind; returns the leaving key.
  int edit_cell(int c);

 private:
  std::string title_;
  std::vector<std::string> headings_;
  std::string skeleton_;
  std::vector<Cell> cells_;
  std::vector<std::string> lines_;
  int first_row_;
};

// The column separator "│" of the table rows.
inline std::string bar() { return std::string(1, static_cast<char>(179)); }

// text padded with blanks or cut to exactly width characters.
std::string fit(std::string_view text, int width);

// The frame lines: above a heading, between heading and rows, below the rows. Horizontal
// parts are single lines; a joint stands wherever the line above or below has a column
// separator ("│" or "║"), and takes the separator's form.
std::string top_frame_line(std::string_view below);
std::string middle_frame_line(std::string_view above, std::string_view below);
std::string bottom_frame_line(std::string_view above);

// Clears the screen and shows a mask of plain text lines under title in the shared mask;
// false when the mask could not be shown (its error is reported then).
bool show_text_mask(std::string_view title, std::initializer_list<std::string_view> lines);

}  // namespace setup
