// The 80 x 25 image on a terminal through ncursesw: each cell's CP437 byte as its Unicode
// character, its attribute (fg + 16 * bg, PC colours) in terminal colours. Only cells that
// changed since the last draw are handed to curses.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"

struct screen;

namespace platform {

// How a PC attribute looks on a terminal with the given colour depth.
struct CellLook {
  bool blank = false;     // foreground equals background: the character is not shown
  int fg = -1, bg = -1;   // terminal colour numbers, -1 for none (monochrome)
  bool bold = false;
  bool reverse = false;
};
enum class ColourDepth { kNone, k8, k16 };
CellLook look_of(std::uint8_t attribute, ColourDepth depth);

class TerminalScreen {
 public:
  struct Size {
    int rows = 0, columns = 0;
    bool fits() const { return rows >= kRows && columns >= kColumns; }
    bool operator==(const Size&) const = default;
  };

  TerminalScreen(int in_fd, int out_fd, std::string term);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes the terminal over: alternate screen, hidden cursor, no echo. False when curses
  // cannot drive it.
  bool start();
  // Gives it back (endwin); safe when not started.
  void stop();
  bool active() const { return screen_ != nullptr; }

  // The terminal's size now; a terminal that cannot tell counts as large enough.
  Size terminal_size() const;
  // Makes curses follow the terminal's size; a change means a full redraw.
  void follow_size(Size size);

  void draw(const std::uint8_t* image);
  void show_too_small(Size size);
  // The next draw sends the whole screen.
  void invalidate() { valid_ = false; }
  void beep();

  // Bytes that give the terminal back after a crash: normal screen, cursor, attributes.
  std::string crash_restore_bytes() const { return crash_bytes_; }
  int full_redraws() const { return full_redraws_; }

 private:
  void put_cell(int row, int column, std::uint8_t ch, std::uint8_t attribute);
  int pair_for(int fg, int bg);

  int in_fd_, out_fd_;
  std::string term_;
  ::screen* screen_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  ColourDepth depth_ = ColourDepth::kNone;
  std::array<wchar_t, 256> glyphs_{};
  std::array<std::uint8_t, kImageBytes> shown_{};
  bool valid_ = false;
  std::array<short, 256> pairs_{};  // by fg + 16 * bg of terminal colours 0..15
  int next_pair_ = 1;
  int full_redraws_ = 0;
  std::string crash_bytes_;
};

}  // namespace platform
