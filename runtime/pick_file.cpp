#include "runtime/pick_file.h"

#include <algorithm>
#include <limits>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace runtime {

namespace {

constexpr int kMaxFiles = 200;
constexpr int kListWidth = 40;
constexpr int kListRows = 10;
constexpr int kFirstListRow = 7;
constexpr int kNameWidth = 12;

bool valid_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-' || c == '_';
}

std::string pad_or_cut(std::string_view t, int width) {
  std::string out = LEFT_PART(t, width);
  out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

// "NAME.EXT      dd.mm.yyyy hh:mm      size": name in 12, date and time, size in 8.
std::string list_entry(const platform::DirEntry& e) {
  const platform::LocalTime t = platform::local_time(e.modified);
  const auto size = static_cast<std::int32_t>(
      std::min<std::uint64_t>(e.size, std::numeric_limits<std::int32_t>::max()));
  return pad_or_cut(e.name, kNameWidth) + "  " + TWO_DIGITS(t.day) + "." + TWO_DIGITS(t.month) +
         "." + std::to_string(t.year) + " " + TWO_DIGITS(t.hour) + ":" + TWO_DIGITS(t.minute) +
         "  " + NUMBER_TEXT(size, 8, 0);
}

// The listed files: plain files that are not hidden, as the directory gives them, at most
// 200. A name longer than 12 characters has no place in the name column and could not be
// given back whole, so it is not listed.
std::vector<std::string> read_file_list(std::string_view pattern) {
  std::vector<std::string> list;
  for (const platform::DirEntry& e : platform::find_entries(pattern)) {
    if (static_cast<int>(list.size()) == kMaxFiles) break;
    if (!e.regular || e.hidden || e.directory) continue;
    if (static_cast<int>(e.name.size()) > kNameWidth) continue;
    list.push_back(list_entry(e));
  }
  return list;
}

void draw_frame(std::string_view pattern) {
  const int column = 18;
  USE_ROLE(7);
  const std::string line = REPLICATE(kListWidth, static_cast<char>(0xC4));  // "─"
  WRITE_AT(4, column, std::string("┌"_cp) + line + std::string("┐"_cp));
  WRITE_AT(5, column, std::string("│"_cp) + pad_or_cut(pattern, kListWidth) + std::string("│"_cp));
  WRITE_AT(6, column, std::string("├"_cp) + line + std::string("┤"_cp));
  for (int r = kFirstListRow; r < kFirstListRow + kListRows; ++r)
    WRITE_AT(r, column, std::string("│"_cp) + SPACES(kListWidth) + std::string("│"_cp));
  WRITE_AT(17, column, std::string("└"_cp) + line + std::string("┘"_cp));
}

// The ten rows of the window; the chosen entry stays in the sixth row once it is past it.
void show_window(const std::vector<std::string>& list, int choice) {
  const int first = choice >= 6 ? choice - 5 : 1;
  for (int k = 0; k < kListRows; ++k) {
    const int n = first + k;
    const bool present = n <= static_cast<int>(list.size());
    USE_ROLE(n == choice ? 13 : 7);
    WRITE_AT(kFirstListRow + k, 19, present ? list[n - 1] : SPACES(kListWidth));
  }
  USE_ROLE(7);
}

}  // namespace

void CHECK_FILE_NAME(std::string& name) {
  if (name.empty()) return;
  std::erase(name, ' ');
  if (name.empty()) return;
  const std::size_t dot = name.find('.');
  const bool one_dot_at_most = std::count(name.begin(), name.end(), '.') <= 1;
  const bool valid = name.size() <= 12 && one_dot_at_most &&
                     std::all_of(name.begin(), name.end(), valid_name_char) &&
                     (dot == std::string::npos ? name.size() <= 8 : name.size() - dot - 1 <= 3) &&
                     name[0] != '.';
  if (!valid) name.clear();
}

int PICK_FILE(std::string_view pattern, std::string& chosen, std::string_view title) {
  chosen.clear();
  DRAW_BOX(16, 3, 44, 14, title);
  draw_frame(pattern);

  auto& list = ctx().rt.file_list;
  list = read_file_list(pattern);
  if (list.empty()) {
    CLEAR_SCREEN();
    MESSAGE_BOX(0, 0, std::string(title) + "\\Keine Datei gefunden!\\" +
                          std::string("Bitte Taste drücken.\\"_cp));
    WAIT_KEY();
    return -1;
  }
  // Entries start with the name padded to 12, so their order is the order of the names.
  std::sort(list.begin(), list.end());

  const int count = static_cast<int>(list.size());
  int choice = 1;
  for (;;) {
    show_window(list, choice);
    const std::string k = READ_KEY();
    if (k == std::string(1, key::kEsc)) return 27;
    if (k == std::string(1, key::kEnter)) {
      chosen = TRIM(LEFT_PART(list[choice - 1], kNameWidth));
      return 0;
    }
    if (!key::is_extended(k)) continue;
    switch (static_cast<unsigned char>(k[1])) {
      case key::kHome: choice = 1; break;
      case key::kEnd: choice = count; break;
      case key::kUp: --choice; break;
      case key::kDown: ++choice; break;
      case key::kPgUp: choice -= kListRows; break;
      case key::kPgDn: choice += kListRows; break;
      default: break;
    }
    choice = std::clamp(choice, 1, count);
  }
}

}  // namespace runtime
