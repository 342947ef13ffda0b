#include "app/shell/master_data.h"

#include <cerrno>
#include <vector>

#include "app/shell/backup.h"
#include "app/shell/variables.h"
#include "platform/dos_files.h"
#include "runtime/context.h"
#include "runtime/currency.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace app {

namespace {

// The file is read only this far; its 41 lines of at most 255 characters need far less.
constexpr std::size_t kReadLimit = 1 << 20;
constexpr std::size_t kLineLimit = 255;
constexpr char kEndOfFile = 0x1A;  // a DOS editor may end a text file with Ctrl-Z

// One line of the file: a variable element, a fixed text, or the reserved line.
struct Line {
  enum Kind { kValue, kStar, kReserved } kind;
  std::string_view name;
  int index;
};

// Lines 2 to 41.
std::vector<Line> file_lines() {
  std::vector<Line> lines;
  lines.push_back({Line::kValue, "st_gross", 1});
  for (int k = 1; k <= 3; ++k) lines.push_back({Line::kValue, "st_kopf", k});
  for (int k = 1; k <= 10; ++k) lines.push_back({Line::kValue, "st_tex", k});
  for (int k = 1; k <= 10; ++k) lines.push_back({Line::kValue, "st_bed", k});
  for (int k = 1; k <= 6; ++k) lines.push_back({Line::kValue, "st_adr", k});
  for (int k = 1; k <= 4; ++k) lines.push_back({Line::kStar, {}, 0});
  for (int k = 1; k <= 3; ++k) lines.push_back({Line::kValue, "st_mwst", k});
  lines.push_back({Line::kValue, "st_ort", 1});
  lines.push_back({Line::kReserved, {}, 0});
  lines.push_back({Line::kValue, "st_zeilen", 1});
  return lines;
}

MasterDataState& state() { return runtime::ctx().module<MasterDataState>(); }

void set_defaults() {
  // A new installation that still invoices in the old currency keeps the rate of its days.
  vars::V_SET(var::st_mwst, 1, runtime::OLD_CURRENCY_MODE() ? " 15 " : " 19 ");
  vars::V_SET(var::st_mwst, 2, "  7 ");
  vars::V_SET(var::st_mwst, 3, "  0 ");
  vars::V_SET(var::st_zeilen, 0, "5");
  state().reserved_line.clear();
}

// The lines of a text file: each ends at LF, a CR before it is dropped; a line of more than
// 255 characters keeps its first 255, as a text variable would.
std::vector<std::string> split_lines(std::string_view bytes) {
  if (const std::size_t eof = bytes.find(kEndOfFile); eof != std::string_view::npos)
    bytes = bytes.substr(0, eof);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kLineLimit));
  }
  return lines;
}

}  // namespace

void LOAD_MASTER_DATA() {
  set_defaults();
  state().foreign_file = false;
  state().incomplete_lines = 0;
  if (!runtime::FILE_EXISTS(kMasterDataFile)) return;
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kMasterDataFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  const std::vector<std::string> lines = split_lines(bytes);
  if (lines.empty() || lines[0] != kMasterDataHeader) {
    state().foreign_file = !bytes.empty();
    return;
  }
  // A file cut short keeps the defaults from there on, and is kept before it is replaced.
  if (lines.size() < kMasterDataLines) {
    state().foreign_file = true;
    state().incomplete_lines = lines.size();
  }
  std::size_t n = 1;
  for (const Line& line : file_lines()) {
    if (n >= lines.size()) break;
    const std::string text = lines[n];
    ++n;
    switch (line.kind) {
      case Line::kValue:
        vars::V_SET(line.name, line.index, text);
        break;
      case Line::kReserved:
        state().reserved_line = text;
        break;
      case Line::kStar:
        break;
    }
  }
}

void REPORT_INCOMPLETE_MASTER_DATA() {
  const std::size_t lines = state().incomplete_lines;
  if (lines == 0) return;
  state().incomplete_lines = 0;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       std::string("Stammdaten:\\Die Datei 2_STAM.DAT ist unvollständig:\\"_cp) +
                           "sie hat nur " + std::to_string(lines) + " von " +
                           std::to_string(kMasterDataLines) + " Zeilen.\\" +
                           "Fehlende Werte haben ihre Vorgaben; die Datei\\" +
                           std::string("wird vor dem nächsten Speichern\\als 2_STAM.BAK gesichert.\\"_cp) +
                           std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
}

void SAVE_MASTER_DATA() {
  if (state().foreign_file) {
    if (const int e = keep_backup(kMasterDataFile, kMasterDataBackup, "Stammdaten"); e != 0)
      runtime::RUN_ERROR(e);
    state().foreign_file = false;
  }
  std::string file = std::string(kMasterDataHeader) + "\r\n";
  for (const Line& line : file_lines()) {
    switch (line.kind) {
      case Line::kValue:
        file += vars::V_GET(line.name, line.index);
        break;
      case Line::kStar:
        file += "*";
        break;
      case Line::kReserved:
        file += state().reserved_line;
        break;
    }
    file += "\r\n";
  }
  if (const int e = platform::write_whole_file(kMasterDataFile, file); e != 0)
    runtime::RUN_ERROR(e);
}

}  // namespace app
