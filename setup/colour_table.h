// Screen colours: the 64 colour roles with their three colour pairs, edited in a table and
// written to the colour file when the table is left.
#pragma once

#include "setup/table_screen.h"

namespace setup {

class ColourTable : public LineTable {
 public:
  // Rows from the colour roles 1 .. 64 as they are now.
  ColourTable();

  void ZEILE_ZEIGEN(int r, int s) override;
  void ZELLE_EDIT(int c) override;

  // The numbers back into the roles 1 .. 64; role 0 stays.
  void store() const;

 private:
  // The sample of display kind 0 .. 2 of row r on window line s, in the row's two colours.
  void draw_sample(int r, int s, int kind);
};

// Key 1 of the main menu: the table, then the whole colour file is written. A write error
// ends the program through the fatal-error screen.
void colour_screen();

}  // namespace setup
