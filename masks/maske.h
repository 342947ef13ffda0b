// The mask object: a parsed mask (title line, body lines, fields bound to variables), its
// placement on the screen and the state of an edit. The six hooks are virtual member
// functions in their fixed slot order; an application mask derives from MASKE and replaces
// the ones it needs, calling the base version where it wants the standard behaviour.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace masks {

inline constexpr int kMinLines = 10, kMaxLines = 25;
inline constexpr int kMinFields = 10, kMaxFields = 200;
inline constexpr int kLineTextLimit = 120;   // bytes of a line text, colour codes included
inline constexpr int kErrorTextLimit = 30;   // characters of the detail of an error
inline constexpr char kColourEscape = 27;    // a colour change in a line text: ESC, role

// The three edit roles of a field: field, editing position, after editing.
using EditColours = std::array<int, 3>;
inline constexpr EditColours kDefaultEditColours = {14, 15, 9};

// Redraw requests a NACH_FELD replacement may set.
inline constexpr int kRedrawNone = 0, kRedrawField = 1, kRedrawFields = 2, kRedrawAll = 3;

struct MaskLine {
  std::string text;        // visible characters and ESC n colour changes, at most 120 bytes
  int visible_width = 0;   // characters that show, colour codes not counted
  int start_colour = 0;    // colour role in force at the start of the line
};

struct MaskField {
  bool editable = false;
  int variable = 0;        // descriptor number in the variable table
  int element = 0;         // 0 when the field names no index
  int width = 0;           // 0: the variable's own width
  int column = 0;          // 1-based among the visible characters of its line
  int line = 0;            // 0 is the title line
  EditColours colours = kDefaultEditColours;
};

class MASKE {
 public:
  // Sizes outside 10..25 lines or 10..200 fields become 25 and 200.
  MASKE(int max_lines, int max_fields);
  virtual ~MASKE() = default;
  MASKE(const MASKE&) = delete;
  MASKE& operator=(const MASKE&) = delete;

  // Slot 0: edits the current field; the leaving key goes to status.
  virtual void FELD_EDITIEREN();
  // Slot 1: after every field edit; true ends the edit (the base: status is ESC).
  virtual bool NACH_FELD();
  // Slot 2: once when editing has ended.
  virtual void EDIT_ENDE();
  // Slot 3: the frame and all lines.
  virtual void FENSTER_ZEICHNEN();
  // Slot 4: the value of field number field (1-based).
  virtual void FELD_ZEICHNEN(int field);
  // Slot 5: the error box for a negative status.
  virtual void FEHLER_MELDEN();

  // Screen position of a field's first character.
  int field_screen_column(const MaskField& f) const { return column + f.column - 1; }
  int field_screen_row(const MaskField& f) const { return row + f.line; }

  int status = 0;
  std::string error_text;
  int max_lines;
  int max_fields;
  EditColours editor_colours = kDefaultEditColours;
  int current_colour = 7;
  std::vector<MaskLine> lines;    // 0 .. max_lines; 0 is the title
  int line_count = 0;
  std::vector<MaskField> fields;  // 1 .. max_fields; element 0 is unused
  int field_count = 0;
  int current_field = 0;
  int next_field = 0;             // 0: not decided
  int redraw_request = kRedrawNone;
  int column = 0, row = 0;        // 0 means centre until laid out
  int width = 0, height = 0;      // set by the layout
  bool leave_on_pgup = false;
  bool leave_on_pgdn = false;
  bool laid_out = false;
};

}  // namespace masks
