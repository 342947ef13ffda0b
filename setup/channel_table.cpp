#include "setup/channel_table.h"

#include <algorithm>

#include "masks/auswahlbox.h"
#include "masks/screen_save.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace setup {

namespace {

constexpr int kRows = print::kChannelCount - 1;  // channel 0 is not shown
constexpr int kNameCell = 1, kDeviceCell = 2, kDriverCell = 3, kAppendCell = 4, kStartCell = 5,
              kPageCell = 6;
constexpr int kNameWidth = 20, kDeviceWidth = 25, kDriverWidth = 21;

constexpr int kBoxColumn = 40, kBoxLowestRow = 14, kBoxWidth = 35, kBoxFrameRole = 20;

std::string flag(bool set) { return set ? "X" : " "; }

std::string channel_line(int n, const print::Channel& c) {
  return bar() + runtime::TWO_DIGITS(n) + bar() + fit(c.name, kNameWidth) + bar() + fit(c.device, kDeviceWidth) +
         bar() + fit(c.driver, kDriverWidth) + bar() + flag(c.append) + bar() + flag(c.start_prompt) + bar() +
         flag(c.page_prompt) + bar();
}

std::vector<std::string> channel_lines() {
  std::vector<std::string> lines;
  const auto& channels = print::state().channels;
  for (int n = 1; n <= kRows; ++n) lines.push_back(channel_line(n, channels[static_cast<std::size_t>(n)]));
  return lines;
}

// A text cell goes back trimmed; a cell left as it was shown keeps the stored text, so that
// a text longer than its cell is not cut by merely passing through the table.
std::string text_back(const std::string& cell, const std::string& stored, int width) {
  return cell == fit(stored, width) ? stored : runtime::TRIM(cell);
}

}  // namespace

ChannelTable::ChannelTable()
    : LineTable(std::string("Druckerkanäle:"_cp),
                {std::string("│Nr│Name                │Gerätebezeichnung/Datei  │Druckertreiber       │A│S│P│"_cp)},
                // An empty row with the number blanked: only its separators count.
                channel_line(0, print::Channel{}).replace(1, 2, "  "),
                {{5, kNameWidth},
                 {26, kDeviceWidth},
                 {52, kDriverWidth},
                 {74, 1, CellKind::kFlag},
                 {76, 1, CellKind::kFlag},
                 {78, 1, CellKind::kFlag}},
                channel_lines()) {}

void ChannelTable::TABELLE_FUSS() {
  LineTable::TABELLE_FUSS();
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(24, 0, " A=Append File  S=Startabfrage  P=Seitenwechselabfrage");
}

void ChannelTable::ZELLE_EDIT(int c) {
  LineTable::ZELLE_EDIT(c);
  if (c == kDriverCell && key == runtime::key::kF3) {
    pick_builtin_driver();
    key = 0;  // the cursor stays in the driver cell
  }
}

void ChannelTable::pick_builtin_driver() {
  const int cell_row = screen_row_of(screen_row);
  masks::AUSWAHLBOX box("Interne Druckertreiber:", std::min(cell_row - 2, kBoxLowestRow), kBoxColumn,
                        kBoxWidth, kBoxFrameRole);
  const std::string current = runtime::UPPER(runtime::TRIM(cell_text(row, kDriverCell)));
  int initial = 1;
  for (const auto& d : print::builtin_drivers()) {
    box.add_entry(d.name, " " + fit(d.name, 10) + fit(d.description, 24));
    if (d.name == current) initial = box.entry_count();
  }
  masks::ScreenBuffer saved;
  masks::BILDSCHIRM_SICHERN(saved);
  const auto choice = box.run(initial);
  masks::BILDSCHIRM_ZURUECK(saved);
  if (choice.result == 0) set_cell_text(row, kDriverCell, choice.value);
  ZEILE_ZEIGEN(row, screen_row);
}

void ChannelTable::store() const {
  auto& channels = print::state().channels;
  for (int n = 1; n <= kRows; ++n) {
    print::Channel& ch = channels[static_cast<std::size_t>(n)];
    ch.name = text_back(cell_text(n, kNameCell), ch.name, kNameWidth);
    ch.device = text_back(cell_text(n, kDeviceCell), ch.device, kDeviceWidth);
    ch.driver = text_back(cell_text(n, kDriverCell), ch.driver, kDriverWidth);
    ch.append = runtime::IS_YES(cell_text(n, kAppendCell));
    ch.start_prompt = runtime::IS_YES(cell_text(n, kStartCell));
    ch.page_prompt = runtime::IS_YES(cell_text(n, kPageCell));
  }
}

void channel_screen() {
  ChannelTable table;
  table.TABELLE_EDIT();
  table.store();
  print::DR_KANAELE_SPEICHERN();
}

}  // namespace setup
