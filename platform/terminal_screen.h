// The 80 x 25 image on a terminal: each cell's CP437 byte as its Unicode character (UTF-8),
// its attribute (fg + 16 * bg, PC colours) in terminal colours. The escape sequences come
// from terminfo; the screen keeps its own picture of what the terminal shows, of its
// attributes and of its cursor, and sends only the cells that differ, as cheaply as it can.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/terminal_probe.h"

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

  TerminalScreen(int out_fd, std::string term);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes the terminal over: alternate screen, hidden cursor. The terminal modes (raw
  // keys, no echo) are the console's. False when terminfo cannot address the terminal.
  bool start();
  // Gives it back: attributes reset, cursor shown, normal screen; safe when not started.
  void stop();
  bool active() const { return active_; }

  // The terminal's size now; a terminal that cannot tell counts as large enough.
  Size terminal_size() const;
  // Follows the terminal's size; a change means a full redraw.
  void follow_size(Size size);

  void draw(const std::uint8_t* image);
  // In place of the screen while the terminal is too small: one line, the reason or, after
  // ESC, the question whether to end the program (CP437 text, cut to the width).
  void show_too_small(Size size, std::string_view message);
  // The next draw sends the whole screen.
  void invalidate() { valid_ = false; }
  void beep();

  // Bytes that give the terminal back after a crash: normal screen, cursor, attributes.
  std::string crash_restore_bytes() const { return crash_bytes_; }
  int full_redraws() const { return full_redraws_; }

 private:
  // The attributes of the terminal's pen: colour numbers (-1: the terminal's default).
  struct Pen {
    std::int8_t fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  struct Cell {
    char32_t ch;  // kUnknown when the terminal may show anything there
    Pen pen;
    bool operator==(const Cell&) const = default;
  };
  static constexpr char32_t kUnknown = 0xFFFFFFFF;

  // An attribute sequence; ansi holds its parameter when it is the plain "ESC [ p m", so
  // that several combine into one sequence.
  struct Sgr {
    std::string code, ansi;
  };

  Cell wanted(const std::uint8_t* image, int cell) const;
  // Paints the changed cell at (row, column), maybe with those after it; returns how many
  // cells it settled.
  int paint(const std::uint8_t* image, int row, int column);
  void put(int row, int column, const Cell& cell);
  void put_corner(int row, int column, const Cell& cell);
  void set_pen(const Pen& pen);
  void move_to(int row, int column);
  // The shortest move along the row without rewriting cells; empty when there is none.
  std::string row_move(int from_column, int column) const;
  std::string cup(int row, int column) const { return info_.with("cup", row, column); }
  bool erasable(const Pen& pen) const;
  void flush();

  int out_fd_;
  std::string term_;
  Terminfo info_;
  bool active_ = false;
  Size size_;
  ColourDepth depth_ = ColourDepth::kNone;

  // What terminfo gives for this terminal.
  struct Codes {
    std::string enter, leave;  // alternate screen
    std::string hide_cursor, show_cursor;
    std::string clear, home, bell;
    std::string cub1, el;
    bool has_cuf = false, has_cub = false, has_hpa = false, has_ech = false;
    bool auto_margins = false, wrap_glitch = false;  // am, xenl
    bool erase_in_colour = false;                     // bce
    bool move_in_attributes = false;                  // msgr
    std::string no_margins, margins;                  // rmam, smam
    std::string insert, end_insert;  // smir and rmir, or ich1 (or ich 1) alone
    Sgr reset, bold, reverse;
    std::array<Sgr, 16> fg, bg;
  } codes_;

  std::array<Pen, 256> pens_{};     // by PC attribute
  std::array<bool, 256> blank_{};   // by PC attribute
  std::array<Cell, kCells> shown_{};  // what the terminal shows in the 80 x 25 cells
  Pen pen_;
  bool pen_known_ = false;
  int row_ = -1, column_ = -1;  // the terminal's cursor, -1 when not known
  bool valid_ = false;
  std::string out_;             // the bytes of one draw, written at once
  int full_redraws_ = 0;
  std::string crash_bytes_;
};

}  // namespace platform
