// The runtime's state: one instance per program, read by every module.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace runtime {

inline constexpr int kRoleCount = 65;

// One colour role: a name and three colour pairs (PC colours 0..15).
struct ColourRole {
  std::string name;  // CP437, at most 16 characters
  std::uint8_t colour_fg = 7, colour_bg = 0;
  std::uint8_t alt_fg = 7, alt_bg = 0;
  std::uint8_t mono_fg = 7, mono_bg = 0;
};

// A buffer for texts beyond 255 characters; characters are numbered from 1.
struct LongText {
  std::uint16_t used = 0;
  std::uint16_t capacity = 0;
  std::unique_ptr<char[]> chars;
};

// Where a run-time error happened: the module number and the source line.
struct ErrorLocation {
  unsigned module = 0;
  unsigned line = 0;
};

using StartProcedure = std::function<void()>;
// An exit handler gets the exit code and, for a run-time error, its location.
using ExitHandler = std::function<void(int& exit_code, std::optional<ErrorLocation>& location)>;

struct RuntimeState {
  std::vector<std::string> arguments;  // the command line without the program path

  std::string program_name;
  int display_mode = 0;  // 0 ansi, 1 mono-direct, 2 colour-direct
  int colour_flag = 1;
  bool diagnostic_mode = false;
  std::string today_text;  // "dd.mm.yy" with blanks instead of leading zeros

  std::array<std::uint8_t, platform::kImageBytes> image{};  // character, attribute per cell
  int cursor_row = 0, cursor_column = 0;
  std::uint8_t attribute = 7;
  int foreground = 7, background = 0;
  int current_role = 0;
  // Standard text output goes to the screen once the start procedure attached it;
  // before that it goes to standard output as plain text.
  bool output_attached = false;

  std::array<ColourRole, kRoleCount> roles{};
  int edit_field_role = 14, edit_cursor_role = 15, edit_after_role = 9;

  std::vector<StartProcedure> module_table;
  std::vector<ExitHandler> exit_handlers;  // called front to back
  int screen_dump_counter = 1;
  std::chrono::steady_clock::time_point last_poll_present{};
  // Keys waited for so far: while the program waits, other programs may change its files,
  // so files look again at themselves once this has moved on.
  std::uint64_t key_waits = 0;
  bool started = false;

  std::array<LongText, 5> long_texts{};  // buffers 1..4; index 0 unused
  std::vector<std::string> file_list;    // PICK_FILE entries, at most 200
  std::string currency = "EUR";          // the installation's currency code (SET_CURRENCY)
};

}  // namespace runtime
