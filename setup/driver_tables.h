// The two tables of the printer driver being edited: its control sequences (slots 1 .. 63)
// and its character table (codes 0 .. 255), each entry shown as up to 16 byte cells.
#pragma once

#include <string>

#include "setup/table_screen.h"

namespace setup {

inline constexpr int kByteCells = 16;

// The cells of an entry: each byte right-aligned in 3, blank beyond the entry's length;
// each cell followed by "│".
std::string byte_cells(std::string_view bytes);
// The bytes of the cells first .. first + 15 of row r, up to the first blank cell.
std::string bytes_of_row(const LineTable& table, int r, int first);

class SequenceTable : public LineTable {
 public:
  SequenceTable();  // from the loaded driver
  void store() const;  // the rows back into the sequences; slot names stay
};

class CharacterTable : public LineTable {
 public:
  CharacterTable();
  void store() const;
};

// Keys 3 and 4 of the driver menu: edit, then store into the loaded driver.
void sequence_screen();
void character_screen();

}  // namespace setup
