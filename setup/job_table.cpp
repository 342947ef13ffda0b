#include "setup/job_table.h"

#include "masks/masks.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "setup/table_screen.h"

namespace setup {

namespace {

constexpr int kRows = print::kJobCount - 1;  // job 0 is not shown
constexpr int kNameColumn = 5, kPaperColumn = 26, kWidthColumn = 47;
constexpr int kChannelColumns[6] = {52, 56, 60, 64, 68, 72};
constexpr int kNameWidth = 20, kPaperWidth = 20, kNumberWidth = 3;
constexpr int kWidthMax = 999;
// A channel cell takes only channels that exist: the job file keeps one byte per channel
// and its reader refuses numbers above 32.
constexpr int kChannelMax = print::kChannelCount - 1;

std::string job_line(int n, const print::Job& j) {
  std::string l = bar() + runtime::TWO_DIGITS(n) + bar() + fit(j.name, kNameWidth) + bar() + fit(j.paper, kPaperWidth) +
                  bar() + runtime::NUMBER_TEXT(j.width, kNumberWidth, kWidthMax) + bar() + bar();
  for (std::uint8_t k : j.channels) l += runtime::NUMBER_TEXT(k, kNumberWidth, kChannelMax) + bar();
  return l;
}

std::vector<std::string> job_lines() {
  std::vector<std::string> lines;
  const auto& jobs = print::state().jobs;
  for (int n = 1; n <= kRows; ++n) lines.push_back(job_line(n, jobs[static_cast<std::size_t>(n)]));
  return lines;
}

std::vector<Cell> job_cells(bool with_names) {
  std::vector<Cell> cells;
  if (with_names) cells.push_back({kNameColumn, kNameWidth});
  cells.push_back({kPaperColumn, kPaperWidth});
  cells.push_back({kWidthColumn, kNumberWidth, CellKind::kNumber, kWidthMax});
  const int channel_cells = with_names ? 6 : 4;
  for (int k = 0; k < channel_cells; ++k)
    cells.push_back({kChannelColumns[k], kNumberWidth, CellKind::kNumber, kChannelMax});
  return cells;
}

// The characters of row r at a text column.
std::string text_at(const LineTable& t, int r, int column, int width) {
  return fit(std::string_view(t.line(r)).substr(static_cast<std::size_t>(column - 1)), width);
}

std::string text_back(const std::string& cell, const std::string& stored, int width) {
  return cell == fit(stored, width) ? stored : runtime::TRIM(cell);
}

void show_missing_table() {
  const bool shown = show_text_mask("Tabelle Druckjobs:", {
           " Die Tabelle existiert nicht! "_cp,
           ""_cp,
           " (Die Druckjobtabelle kann nur von einem "_cp,
           " Anwendungsprogramm erzeugt werden!)"_cp,
           ""_cp,
           " Bei fehlender Druckjobtabelle erfolgen "_cp,
           " alle Ausdrucke auf Druckkanal 1. "_cp,
           ""_cp,
           " Bitte Taste drücken!"_cp,
       });
  if (shown) runtime::WAIT_KEY();
}

void edit_jobs(bool with_names) {
  JobTable table(with_names);
  table.TABELLE_EDIT();
  table.store();
  print::DR_JOBS_SPEICHERN();
}

}  // namespace

JobTable::JobTable(bool with_names)
    : LineTable(std::string("Druckjobs und zugehörige Kanäle:"_cp),
                {std::string("│Nr│Name                │Papier           │Breite││k1 │k2 │k3 │k4 │k5 │k6 │"_cp)},
                // An empty row with the number blanked: only its separators count.
                job_line(0, print::Job{"", "", 0, {}}).replace(1, 2, "  "), job_cells(with_names), job_lines()),
      with_names_(with_names) {}

void JobTable::store() const {
  auto& jobs = print::state().jobs;
  for (int n = 1; n <= kRows; ++n) {
    print::Job& j = jobs[static_cast<std::size_t>(n)];
    if (with_names_) j.name = text_back(text_at(*this, n, kNameColumn, kNameWidth), j.name, kNameWidth);
    j.paper = text_back(text_at(*this, n, kPaperColumn, kPaperWidth), j.paper, kPaperWidth);
    const std::string width = text_at(*this, n, kWidthColumn, kNumberWidth);
    if (width != runtime::NUMBER_TEXT(j.width, kNumberWidth, kWidthMax))
      j.width = static_cast<std::int16_t>(runtime::TEXT_TO_INT(width));
    // The channels that are set move to the front, in their order.
    std::array<std::uint8_t, 6> packed{};
    std::size_t next = 0;
    for (int channel_column : kChannelColumns) {
      const int k = runtime::TEXT_TO_INT(text_at(*this, n, channel_column, kNumberWidth));
      if (k >= 1 && k <= kChannelMax) packed[next++] = static_cast<std::uint8_t>(k);
    }
    j.channels = packed;
  }
}

void job_screen() {
  if (!runtime::FILE_EXISTS(print::job_file_name())) {
    show_missing_table();
    return;
  }
  edit_jobs(false);
}

void maintenance_job_screen() { edit_jobs(true); }

}  // namespace setup
