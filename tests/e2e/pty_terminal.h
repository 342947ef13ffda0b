// A real program in a pseudo-terminal, its output decoded by libvterm.
//
// The program runs in a fresh scratch directory with TERM set and a given window size; all
// it writes goes through libvterm, whose screen cells the test reads back. Replies that
// libvterm produces to the program's device queries go back to the program; nothing else
// is sent unless the test types it. The child never outlives the object.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/scratch_dir.h"

typedef struct VTerm VTerm;
typedef struct VTermScreen VTermScreen;

namespace e2e {

// A colour as the terminal holds it: a palette index 0..255, or one of these.
inline constexpr int kDefaultColour = -1;  // no colour was set
inline constexpr int kRgbColour = -2;      // a direct RGB colour

struct Cell {
  char32_t ch = U' ';  // an empty cell reads as a blank
  int fg = kDefaultColour;
  int bg = kDefaultColour;
  bool bold = false;
  bool reverse = false;

  std::string utf8() const;
};

struct TerminalOptions {
  std::string term = "xterm-256color";
  int rows = 25;
  int columns = 80;
};

// What the screen shows before the program starts, as a shell would have left it; seeing it
// again after the end shows that the program gave the screen back.
inline constexpr std::string_view kShellLine = "e2e$ the shell before the program";

class PtyTerminal {
 public:
  explicit PtyTerminal(TerminalOptions options = {});
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The working directory of the program; prepare files in it before start.
  const ScratchDir& dir() const { return dir_; }

  void start(const Launch& launch);
  pid_t pid() const { return pid_; }

  // Writes bytes to the terminal as typed keys.
  void type(std::string_view bytes);

  // Waits until the predicate holds on the decoded screen, reading output meanwhile. On a
  // time-out, or when the program ends first, the failure carries a dump of the screen.
  ::testing::AssertionResult wait_until(const std::function<bool()>& done, std::string_view what,
                                        Duration timeout = kDefaultTimeout);
  // The same with a check that explains itself: on a time-out the failure is the check's
  // last one.
  ::testing::AssertionResult wait_for(const std::function<::testing::AssertionResult()>& check,
                                      std::string_view what, Duration timeout = kDefaultTimeout);
  ::testing::AssertionResult wait_for_text(std::string_view text, Duration timeout = kDefaultTimeout);
  ::testing::AssertionResult wait_for_text_at(int row, int column, std::string_view text,
                                              Duration timeout = kDefaultTimeout);
  ::testing::AssertionResult wait_for_bells(int count, Duration timeout = kDefaultTimeout);
  // Waits for the end of the program and reads what it wrote up to then.
  ::testing::AssertionResult wait_for_exit(Duration timeout = kDefaultTimeout);
  const std::optional<ExitStatus>& exit_status() const { return status_; }

  // Reads output that has arrived, waiting at most max_wait for the first bytes.
  void pump(Duration max_wait = Duration(0));

  // The screen.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  Cell cell(int row, int column) const;
  // UTF-8 text of count cells from (row, column), or of the whole row.
  std::string text(int row, int column, int count) const;
  std::string row_text(int row) const;
  bool contains(std::string_view text) const;
  // The first row that contains text, or -1.
  int find_row(std::string_view text) const;
  std::string dump() const;

  // Terminal state the program set.
  int bells() const { return bells_; }
  bool alternate_screen() const { return alternate_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool application_cursor_keys() const;
  const std::string& output() const { return output_; }
  // The line discipline settings (echo, canonical input ...) as the program left them,
  // compared with those the terminal started with.
  ::testing::AssertionResult modes_restored() const;

  // Changes the window size; the kernel sends SIGWINCH to the program.
  void resize(int rows, int columns);
  void send_signal(int signal);

 private:
  friend struct VTermCallbacks;
  void feed(std::string_view bytes);
  void reap();
  ::testing::AssertionResult failure(std::string_view what) const;

  TerminalOptions options_;
  ScratchDir dir_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool eof_ = false;
  std::optional<ExitStatus> status_;
  termios initial_modes_{};
  std::string output_;
  int bells_ = 0;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
};

}  // namespace e2e
