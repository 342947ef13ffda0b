#include "setup/colour_table.h"

#include <cerrno>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace setup {

namespace {

constexpr int kRows = 64;
constexpr int kColourWidth = 4, kColourMax = 15;
constexpr int kSampleColumns[3] = {29, 44, 59};  // text columns of the three samples
constexpr std::string_view kSample = "X∙│═"_cp;

std::string colour_cell(int value) { return runtime::NUMBER_TEXT(value, kColourWidth, kColourMax); }

std::string role_line(const runtime::ColourRole& role) {
  const std::string single = bar(), dbar("║"_cp);
  std::string l = dbar + fit(role.name, 16) + dbar;
  const int pairs[3][2] = {{role.colour_fg, role.colour_bg},
                           {role.alt_fg, role.alt_bg},
                           {role.mono_fg, role.mono_bg}};
  for (const auto& p : pairs)
    l += colour_cell(p[0]) + single + colour_cell(p[1]) + single + std::string(4, ' ') + dbar;
  return l;
}

std::vector<std::string> role_lines() {
  std::vector<std::string> lines;
  for (int r = 1; r <= kRows; ++r) lines.push_back(role_line(runtime::ctx().rt.roles[static_cast<std::size_t>(r)]));
  return lines;
}

std::vector<Cell> colour_cells() {
  std::vector<Cell> cells;
  for (int column : {19, 24, 34, 39, 49, 54})
    cells.push_back({column, kColourWidth, CellKind::kNumber, kColourMax});
  return cells;
}

}  // namespace

ColourTable::ColourTable()
    : LineTable("Bildschirmfarben",
                {std::string("║Bildschirmart   ║FARBBILDSCHIRM║ALT.FARBSCHIRM║ HERKULES/MDA ║"_cp),
                 std::string("║Farbwerte       ║ INK│ PAP│    ║ INK│ PAP│    ║ INK│ PAP│    ║"_cp)},
                std::string("║                ║    │    │    ║    │    │    ║    │    │    ║"_cp),
                colour_cells(), role_lines()) {}

void ColourTable::draw_sample(int r, int s, int kind) {
  const int ink = runtime::TEXT_TO_INT(cell_text(r, 2 * kind + 1));
  const int paper = runtime::TEXT_TO_INT(cell_text(r, 2 * kind + 2));
  runtime::SET_COLOURS(ink, paper);
  runtime::WRITE_AT(screen_row_of(s), kSampleColumns[kind] - 1, kSample);
  runtime::USE_ROLE(kRowRole);
}

void ColourTable::ZEILE_ZEIGEN(int r, int s) {
  LineTable::ZEILE_ZEIGEN(r, s);
  for (int kind = 0; kind < 3; ++kind) draw_sample(r, s, kind);
}

void ColourTable::ZELLE_EDIT(int c) {
  LineTable::ZELLE_EDIT(c);
  draw_sample(row, screen_row, (c - 1) / 2);
}

void ColourTable::store() const {
  auto& roles = runtime::ctx().rt.roles;
  for (int r = 1; r <= kRows; ++r) {
    int v[6];
    for (int c = 1; c <= 6; ++c) v[c - 1] = runtime::TEXT_TO_INT(cell_text(r, c));
    auto& role = roles[static_cast<std::size_t>(r)];
    role.colour_fg = static_cast<std::uint8_t>(v[0]);
    role.colour_bg = static_cast<std::uint8_t>(v[1]);
    role.alt_fg = static_cast<std::uint8_t>(v[2]);
    role.alt_bg = static_cast<std::uint8_t>(v[3]);
    role.mono_fg = static_cast<std::uint8_t>(v[4]);
    role.mono_bg = static_cast<std::uint8_t>(v[5]);
  }
}

void colour_screen() {
  ColourTable table;
  table.TABELLE_EDIT();
  table.store();
  const std::string file = runtime::ctx().rt.program_name + ".VID";
  const int error = platform::write_whole_file(file, std::string(runtime::kColourFileHeader) + runtime::encode_roles());
  if (error != 0) runtime::RUN_ERROR(error);
}

}  // namespace setup
