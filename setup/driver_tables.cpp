#include "setup/driver_tables.h"

#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/line_editor.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "setup/setup_state.h"

namespace setup {

namespace {

constexpr int kSequenceRows = print::kSlotCount - 1;  // slot 0 is not shown
constexpr int kSequenceFirstCell = 12;                // text column of n1
constexpr int kCharacterFirstCell = 13;

std::vector<Cell> byte_cell_columns(int first_column) {
  std::vector<Cell> cells;
  for (int k = 0; k < kByteCells; ++k) cells.push_back({first_column + 4 * k, 3, CellKind::kByte});
  return cells;
}

std::vector<std::string> sequence_lines() {
  const print::Driver& d = print::state().driver;
  std::vector<std::string> lines;
  for (int slot = 1; slot <= kSequenceRows; ++slot)
    lines.push_back(bar() + runtime::TWO_DIGITS(slot) + bar() + fit(d.slot_names[slot], 6) + bar() +
                    byte_cells(d.sequences[slot]));
  return lines;
}

std::string three_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

std::vector<std::string> character_lines() {
  const print::Driver& d = print::state().driver;
  std::vector<std::string> lines;
  for (int code = 0; code < print::kCharCount; ++code)
    lines.push_back(bar() + "CHR(" + three_digits(code) + ")" + bar() + std::string(1, static_cast<char>(code)) +
                    bar() + byte_cells(d.characters[static_cast<std::size_t>(code)]));
  return lines;
}

std::string title(std::string_view what) {
  return "Druckerdaten (" + state().driver_name + ") " + std::string(what);
}

}  // namespace

std::string byte_cells(std::string_view bytes) {
  std::string out;
  for (int k = 0; k < kByteCells; ++k) {
    out += k < static_cast<int>(bytes.size()) ? runtime::CODE_TEXT(static_cast<unsigned char>(bytes[k]))
                                              : std::string(3, ' ');
    out += bar();
  }
  return out;
}

std::string bytes_of_row(const LineTable& table, int r, int first) {
  std::string bytes;
  for (int c = first; c < first + kByteCells; ++c) {
    const std::string text = runtime::TRIM(table.cell_text(r, c));
    if (text.empty()) break;
    // The cell editor leaves 0 .. 255 in a cell; anything else reads as 0.
    const int v = runtime::TEXT_TO_INT(text);
    bytes.push_back(static_cast<char>(v >= 0 && v <= 255 ? v : 0));
  }
  return bytes;
}

SequenceTable::SequenceTable()
    : LineTable(title("Steuersequenzen:"),
                {std::string("│No│SEQ   │n1 │n2 │n3 │n4 │n5 │n6 │n7 │n8 │n9 │n10│n11│n12│n13│n14│n15│n16│"_cp)},
                std::string("│  │      │"_cp) + byte_cells({}), byte_cell_columns(kSequenceFirstCell), sequence_lines()) {}

void SequenceTable::store() const {
  auto& d = print::state().driver;
  for (int slot = 1; slot <= kSequenceRows; ++slot) d.sequences[slot] = bytes_of_row(*this, slot, 1);
}

CharacterTable::CharacterTable()
    : LineTable(title("Zeichencodes:"),
                {std::string("│Zeichen   │n1 │n2 │n3 │n4 │n5 │n6 │n7 │n8 │n9 │n10│n11│n12│n13│n14│n15│n16│"_cp)},
                std::string("│        │ │"_cp) + byte_cells({}), byte_cell_columns(kCharacterFirstCell),
                character_lines()) {}

void CharacterTable::store() const {
  auto& d = print::state().driver;
  for (int code = 0; code < print::kCharCount; ++code)
    d.characters[static_cast<std::size_t>(code)] = bytes_of_row(*this, code + 1, 1);
}

void sequence_screen() {
  SequenceTable table;
  table.TABELLE_EDIT();
  table.store();
}

void character_screen() {
  CharacterTable table;
  table.TABELLE_EDIT();
  table.store();
}

}  // namespace setup
