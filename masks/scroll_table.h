// SCROLLED: a table of many rows and a few columns edited in a window that shows only some
// of the rows. The editor owns cursor movement, paging, scrolling and row insertion and
// deletion; everything that knows what a row holds is a virtual operation of the derived
// table (the invoice lines, the setup program's tables).
#pragma once

#include <cstdint>

namespace masks {

class SCROLLTABELLE {
 public:
  // Rows and columns are at least 1, visible at least 1.
  SCROLLTABELLE(int rows, int columns, int visible);
  virtual ~SCROLLTABELLE() = default;
  SCROLLTABELLE(const SCROLLTABELLE&) = delete;
  SCROLLTABELLE& operator=(const SCROLLTABELLE&) = delete;

  // The operations in their fixed slot order. The base versions of slots 0, 1, 7 and 8 do
  // nothing; the derived table supplies slots 2 to 5.

  // Slot 0: make row r empty.
  virtual void ZEILE_LEEREN(int r);
  // Slot 1: copy the contents of row from to row to.
  virtual void ZEILE_KOPIEREN(int from, int to);
  // Slot 2: edit column c of the current row at its screen place; the leaving key goes to
  // key (characters by code, extended keys by scan code, 0 for no movement).
  virtual void ZELLE_EDIT(int c) = 0;
  // Slot 3: the window frame and the column headings.
  virtual void TABELLE_RAHMEN() = 0;
  // Slot 4: row r on window line s (1 .. visible).
  virtual void ZEILE_ZEIGEN(int r, int s) = 0;
  // Slot 5: the fixed lines below the table.
  virtual void TABELLE_FUSS() = 0;
  // Slot 6: every window line from top (lines past the last row stay as they are).
  virtual void ALLE_ZEIGEN();
  // Slot 7: at the start and after a row was inserted or deleted.
  virtual void NACH_AENDERUNG();
  // Slot 8: before every cell edit.
  virtual void STATUS_ZEIGEN();
  // Slot 9: the edit loop; returns when ESC was pressed.
  virtual void TABELLE_EDIT();

  std::int16_t top = 1;         // first row shown, 1-based
  std::int16_t column = 1;      // current column, 1 .. columns
  std::int16_t row = 1;         // current row, 1 .. rows
  std::int16_t screen_row = 1;  // window line of the current row, 1 .. visible
  std::int16_t key = 0;         // key that ended the last cell edit; 0 = no movement
  std::int16_t columns;
  std::int16_t rows;
  std::int16_t visible;

 private:
  // One key's action; false for ESC.
  bool apply_key();
  void move_up();
  void move_down();
  void delete_row();
  void insert_row();
  void page_up();
  void page_down();
  // Keeps the cursor out of the first and last quarter of the window while rows remain.
  void scroll();
};

// Registers the module with the runtime (banner "SCROLLED"); it has no start work.
void SCROLLED_INIT();

}  // namespace masks
