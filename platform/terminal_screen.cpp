#include "platform/terminal_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <utility>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/cp437.h"
#include "platform/terminal_probe.h"

namespace platform {

namespace {

// PC colour order (blue is 1, red 4) to the ANSI order of terminals (red 1, blue 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// curses writes wide characters in the encoding of LC_CTYPE; the terminal is taken to speak
// UTF-8 (the key decoder reads UTF-8 too), so a "C" locale is replaced for character types.
void use_utf8_ctype() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr) return;
}

}  // namespace

CellLook look_of(std::uint8_t attribute, ColourDepth depth) {
  const int fg = attribute & 15, bg = attribute >> 4;
  CellLook l;
  l.blank = fg == bg;
  switch (depth) {
    case ColourDepth::kNone:
      // Three looks and bold: normal, inverse when the background is the lighter colour.
      l.reverse = (bg & 7) > (fg & 7);
      l.bold = fg >= 8 && !l.blank;
      break;
    case ColourDepth::k8:
      // Bright foregrounds become bold; bright backgrounds lose their intensity.
      l.fg = kAnsi[fg & 7];
      l.bg = kAnsi[bg & 7];
      l.bold = fg >= 8;
      break;
    case ColourDepth::k16:
      l.fg = (fg & 8) + kAnsi[fg & 7];
      l.bg = (bg & 8) + kAnsi[bg & 7];
      break;
  }
  return l;
}

TerminalScreen::TerminalScreen(int in_fd, int out_fd, std::string term)
    : in_fd_(in_fd), out_fd_(out_fd), term_(std::move(term)) {}

TerminalScreen::~TerminalScreen() { stop(); }

bool TerminalScreen::start() {
  if (active()) return true;
  use_utf8_ctype();
  const int out = ::dup(out_fd_), in = ::dup(in_fd_);
  out_ = out >= 0 ? ::fdopen(out, "w") : nullptr;
  in_ = in >= 0 ? ::fdopen(in, "r") : nullptr;
  if (out_ == nullptr || in_ == nullptr) {
    for (auto [file, fd] : {std::pair{out_, out}, std::pair{in_, in}}) {
      if (file != nullptr) {
        std::fclose(file);
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
    out_ = in_ = nullptr;
    return false;
  }
  screen_ = ::newterm(term_.empty() ? nullptr : term_.c_str(), out_, in_);
  if (screen_ == nullptr) {
    std::fclose(out_);
    std::fclose(in_);
    out_ = in_ = nullptr;
    return false;
  }
  ::set_term(screen_);
  ::raw();
  ::noecho();
  ::nonl();
  ::curs_set(0);
  ::leaveok(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  ::scrollok(stdscr, FALSE);
  // Keys are read from the descriptor, never through curses; pending input must not hold
  // back the output.
  ::typeahead(-1);

  depth_ = ColourDepth::kNone;
  if (::has_colors() && ::start_color() == OK) {
    ::use_default_colors();  // what lies beyond the 80 x 25 cells keeps the terminal's colours
    depth_ = COLORS >= 16 ? ColourDepth::k16 : ColourDepth::k8;
  }
  pairs_.fill(0);
  next_pair_ = 1;

  for (int b = 0; b < 256; ++b) {
    const auto wc = static_cast<wchar_t>(cp437::kToUnicode[b]);
    glyphs_[b] = ::wcwidth(wc) == 1 ? wc : L'?';
  }
  crash_bytes_ = terminfo_string("rmcup") + terminfo_string("sgr0") + terminfo_string("cnorm");
  valid_ = false;
  return true;
}

void TerminalScreen::stop() {
  if (!active()) return;
  ::set_term(screen_);
  ::endwin();
  ::delscreen(screen_);
  screen_ = nullptr;
  std::fclose(out_);
  std::fclose(in_);
  out_ = in_ = nullptr;
}

TerminalScreen::Size TerminalScreen::terminal_size() const {
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return {ws.ws_row, ws.ws_col};
  return {kRows, kColumns};
}

void TerminalScreen::follow_size(Size size) {
  if (!active() || (size.rows == LINES && size.columns == COLS)) return;
  ::resizeterm(size.rows, size.columns);
  valid_ = false;
}

int TerminalScreen::pair_for(int fg, int bg) {
  short& p = pairs_[static_cast<std::size_t>(fg + 16 * bg)];
  if (p == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;  // a terminal with too few pairs: default colours
    p = static_cast<short>(next_pair_++);
    ::init_pair(p, static_cast<short>(fg), static_cast<short>(bg));
  }
  return p;
}

void TerminalScreen::put_cell(int row, int column, std::uint8_t ch, std::uint8_t attribute) {
  const CellLook l = look_of(attribute, depth_);
  attr_t a = A_NORMAL;
  if (l.bold) a |= A_BOLD;
  if (l.reverse) a |= A_REVERSE;
  const int pair = depth_ == ColourDepth::kNone ? 0 : pair_for(l.fg, l.bg);
  const wchar_t text[2] = {l.blank ? L' ' : glyphs_[ch], L'\0'};
  cchar_t cell;
  ::setcchar(&cell, text, a, static_cast<short>(pair), nullptr);
  ::mvwadd_wch(stdscr, row, column, &cell);
}

void TerminalScreen::draw(const std::uint8_t* image) {
  if (!active()) return;
  const bool full = !valid_;
  if (full) {
    ::werase(stdscr);
    ::clearok(curscr, TRUE);
    ++full_redraws_;
  }
  for (int i = 0; i < kCells; ++i) {
    const std::uint8_t ch = image[2 * i], attr = image[2 * i + 1];
    if (!full && ch == shown_[2 * i] && attr == shown_[2 * i + 1]) continue;
    put_cell(i / kColumns, i % kColumns, ch, attr);
  }
  std::memcpy(shown_.data(), image, kImageBytes);
  valid_ = true;
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

void TerminalScreen::show_too_small(Size size) {
  if (!active()) return;
  ::werase(stdscr);
  ::wattrset(stdscr, A_NORMAL);
  static constexpr wchar_t kMessage[] =
      L"Terminal zu klein: 80 x 25 Zeichen benötigt (ESC beendet)";
  ::mvwaddnwstr(stdscr, 0, 0, kMessage, size.columns);
  ::clearok(curscr, TRUE);
  ::wnoutrefresh(stdscr);
  ::doupdate();
  valid_ = false;
}

void TerminalScreen::beep() {
  if (active()) ::beep();
}

}  // namespace platform
