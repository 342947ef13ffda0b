#include "platform/terminal_screen.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace platform {

namespace {

// The parameter of the plain ANSI sequence for terminal colour i: 30..37 and 90..97 for
// the foreground, 40..47 and 100..107 for the background.
std::string ansi_colour(int i, bool foreground) {
  const int base = i < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
  return std::to_string(base + (i & 7));
}

// The parameter when code is exactly "ESC [ expected m", else empty.
std::string plain_parameter(const std::string& code, const std::string& expected) {
  return code == "\x1b[" + expected + "m" ? expected : std::string();
}

// sgr0 as most terminals have it: "ESC [ m" or "ESC [ 0 m" (or "ESC [ 0 ; 10 m" with the
// primary font), maybe together with a switch back to the ASCII character set ("ESC ( B"
// before, SI after). This screen never switches character sets, so inside a combined
// sequence the reset is the parameters alone; the whole sgr0 still goes out with every full
// redraw.
std::string reset_parameter(std::string code) {
  if (code.starts_with("\x1b(B")) code.erase(0, 3);
  if (code.ends_with('\x0f')) code.pop_back();
  if (!code.starts_with("\x1b[") || !code.ends_with('m')) return {};
  const std::string p = code.substr(2, code.size() - 3);
  if (p.find_first_not_of("0123456789;") != std::string::npos) return {};
  if (p.empty()) return "0";
  return p.starts_with('0') ? p : std::string();
}

std::size_t utf8_length(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Writes everything, also to a descriptor that does not block (waiting until it takes more)
// and across signals.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
      if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
      continue;
    }
    return;  // a terminal that is gone takes no more output
  }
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
      l.fg = pc_to_ansi(fg);
      l.bg = pc_to_ansi(bg);
      l.bold = fg >= 8;
      break;
    case ColourDepth::k16:
      l.fg = (fg & 8) + pc_to_ansi(fg);
      l.bg = (bg & 8) + pc_to_ansi(bg);
      break;
  }
  return l;
}

TerminalScreen::TerminalScreen(int out_fd, std::string term)
    : out_fd_(out_fd), term_(std::move(term)) {}

TerminalScreen::~TerminalScreen() { stop(); }

bool TerminalScreen::start() {
  if (active_) return true;
  if (!info_.load(out_fd_, term_)) return false;
  if (cup(0, 0).empty()) {
    info_.unload();
    return false;
  }
  Codes& k = codes_;
  k = Codes{};
  k.enter = info_.string("smcup");
  k.leave = info_.string("rmcup");
  k.hide_cursor = info_.string("civis");
  k.show_cursor = info_.string("cnorm");
  k.clear = info_.string("clear");
  k.home = info_.string("home");
  k.bell = info_.string("bel");
  if (k.bell.empty()) k.bell = info_.string("flash");
  k.cub1 = info_.string("cub1");
  k.el = info_.string("el");
  k.has_cuf = !info_.string("cuf").empty();
  k.has_cub = !info_.string("cub").empty();
  k.has_hpa = !info_.string("hpa").empty();
  k.has_ech = !info_.string("ech").empty();
  k.auto_margins = info_.flag("am");
  k.wrap_glitch = info_.flag("xenl");
  k.erase_in_colour = info_.flag("bce");
  k.move_in_attributes = info_.flag("msgr");
  k.no_margins = info_.string("rmam");
  k.margins = info_.string("smam");
  if (!info_.string("smir").empty() && !info_.string("rmir").empty()) {
    k.insert = info_.string("smir");
    k.end_insert = info_.string("rmir");
  } else {
    k.insert = info_.string("ich1");
    if (k.insert.empty()) k.insert = info_.with("ich", 1);
  }
  const std::string sgr0 = info_.string("sgr0");
  k.reset = {sgr0, reset_parameter(sgr0)};
  const std::string bold = info_.string("bold"), reverse = info_.string("rev");
  k.bold = {bold, plain_parameter(bold, "1")};
  k.reverse = {reverse, plain_parameter(reverse, "7")};

  // Colours as curses would find them: setaf/setab in ANSI order, or setf/setb in PC order.
  const bool ansi = !info_.string("setaf").empty() && !info_.string("setab").empty();
  const bool pc = !info_.string("setf").empty() && !info_.string("setb").empty();
  const int colours = info_.number("colors");
  depth_ = (ansi || pc) && colours >= 8 ? (colours >= 16 ? ColourDepth::k16 : ColourDepth::k8)
                                        : ColourDepth::kNone;
  if (depth_ != ColourDepth::kNone) {
    for (int i = 0; i < (depth_ == ColourDepth::k16 ? 16 : 8); ++i) {
      const int pc_number = pc_to_ansi(i) + (i & 8);
      const std::string fg = ansi ? info_.with("setaf", i) : info_.with("setf", pc_number);
      const std::string bg = ansi ? info_.with("setab", i) : info_.with("setb", pc_number);
      k.fg[i] = {fg, plain_parameter(fg, ansi_colour(i, true))};
      k.bg[i] = {bg, plain_parameter(bg, ansi_colour(i, false))};
    }
  }
  for (int a = 0; a < 256; ++a) {
    const CellLook l = look_of(static_cast<std::uint8_t>(a), depth_);
    pens_[a] = Pen{static_cast<std::int8_t>(l.fg), static_cast<std::int8_t>(l.bg), l.bold,
                   l.reverse};
    blank_[a] = l.blank;
  }

  size_ = terminal_size();
  crash_bytes_ = k.leave + k.reset.code + k.show_cursor;
  active_ = true;
  valid_ = false;
  pen_known_ = false;
  row_ = column_ = -1;
  out_ = k.enter + k.hide_cursor;
  flush();
  return true;
}

void TerminalScreen::stop() {
  if (!active_) return;
  // The cursor goes to the bottom line first, where a terminal without an alternate screen
  // lets the shell go on below the picture.
  out_ += codes_.reset.code;
  out_ += cup(size_.rows - 1, 0);
  out_ += codes_.show_cursor;
  out_ += codes_.leave;
  flush();
  info_.unload();
  active_ = false;
}

TerminalScreen::Size TerminalScreen::terminal_size() const {
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return {ws.ws_row, ws.ws_col};
  return {kRows, kColumns};
}

void TerminalScreen::follow_size(Size size) {
  if (!active_ || size == size_) return;
  size_ = size;
  valid_ = false;
}

TerminalScreen::Cell TerminalScreen::wanted(const std::uint8_t* image, int cell) const {
  const std::uint8_t ch = image[2 * cell], attribute = image[2 * cell + 1];
  return {blank_[attribute] ? U' ' : cp437::kToUnicode[ch], pens_[attribute]};
}

void TerminalScreen::draw(const std::uint8_t* image) {
  if (!active_) return;
  if (!valid_) {
    // From a known state: attributes off, the whole terminal cleared in its own colours
    // (also beyond the 80 x 25 cells of a larger one).
    out_ += codes_.reset.code;
    pen_ = Pen{};
    pen_known_ = true;
    if (!codes_.clear.empty()) {
      out_ += codes_.clear;
      shown_.fill(Cell{U' ', Pen{}});
      row_ = column_ = 0;
    } else {
      shown_.fill(Cell{kUnknown, Pen{}});
      row_ = column_ = -1;
    }
    valid_ = true;
    ++full_redraws_;
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns;) {
      const int cell = row * kColumns + column;
      if (shown_[cell] == wanted(image, cell)) {
        ++column;
      } else {
        column += paint(image, row, column);
      }
    }
  }
  // No reset at the end: the terminal keeps the pen for the next draw, and stop() resets.
  flush();
}

bool TerminalScreen::erasable(const Pen& pen) const {
  // Erased cells take the colours of the pen on a terminal with bce, the default ones
  // elsewhere. Inverse they do not take everywhere; bold does not show on a blank.
  if (pen.reverse) return false;
  return codes_.erase_in_colour || (pen.fg < 0 && pen.bg < 0);
}

int TerminalScreen::paint(const std::uint8_t* image, int row, int column) {
  const int first = row * kColumns + column;
  const Cell want = wanted(image, first);
  if (want.ch == U' ' && erasable(want.pen)) {
    // A run of blanks may be cheaper erased than written, though the cursor stays.
    int run = 1;
    while (column + run < kColumns && wanted(image, first + run) == want) ++run;
    int changed = run;
    while (changed > 1 && shown_[first + changed - 1] == want) --changed;
    std::string erase;
    int erased = 0;
    if (column + run == kColumns && size_.columns == kColumns && !codes_.el.empty()) {
      erase = codes_.el;
      erased = run;
    }
    if (codes_.has_ech) {
      std::string e = info_.with("ech", changed);
      if (erase.empty() || e.size() < erase.size()) {
        erase = std::move(e);
        erased = changed;
      }
    }
    if (!erase.empty()) {
      // A cell after the erased ones on this row needs a move there.
      std::size_t after = 0;
      if (column + erased < kColumns) {
        const std::string along = row_move(column, column + erased);
        after = along.empty() ? cup(row, column + erased).size() : along.size();
      }
      if (erase.size() + after < static_cast<std::size_t>(changed)) {
        move_to(row, column);
        set_pen(want.pen);
        out_ += erase;
        for (int i = 0; i < erased; ++i) shown_[first + i] = want;
        return erased;
      }
    }
  }
  put(row, column, want);
  return 1;
}

void TerminalScreen::put(int row, int column, const Cell& cell) {
  if (row == size_.rows - 1 && column == size_.columns - 1 && codes_.auto_margins &&
      !codes_.wrap_glitch) {
    put_corner(row, column, cell);
    return;
  }
  move_to(row, column);
  set_pen(cell.pen);
  cp437::append_utf8(out_, cell.ch);
  shown_[row * kColumns + column] = cell;
  if (column + 1 < size_.columns) {
    column_ = column + 1;
  } else {
    row_ = column_ = -1;  // at the margin terminals differ in where the cursor is
  }
}

void TerminalScreen::put_corner(int row, int column, const Cell& cell) {
  // The last cell of a terminal that wraps at once would scroll it. It does not with the
  // margins off meanwhile; else the cell goes one to the left first and is pushed into
  // place by inserting the cell before it.
  const int at = row * kColumns + column;
  if (!codes_.no_margins.empty() && !codes_.margins.empty()) {
    move_to(row, column);
    set_pen(cell.pen);
    out_ += codes_.no_margins;
    cp437::append_utf8(out_, cell.ch);
    out_ += codes_.margins;
  } else if (column > 0 && !codes_.insert.empty() && shown_[at - 1].ch != kUnknown) {
    const Cell before = shown_[at - 1];
    move_to(row, column - 1);
    set_pen(cell.pen);
    cp437::append_utf8(out_, cell.ch);
    column_ = column;
    move_to(row, column - 1);
    set_pen(before.pen);
    out_ += codes_.insert;
    cp437::append_utf8(out_, before.ch);
    out_ += codes_.end_insert;
  } else {
    return;  // it cannot be written without scrolling and stays as it is
  }
  shown_[at] = cell;
  row_ = column_ = -1;
}

void TerminalScreen::set_pen(const Pen& want) {
  if (pen_known_ && pen_ == want) return;
  Pen now = pen_known_ ? pen_ : Pen{};
  // Terminfo turns attributes (and a colour back to the default) off only all at once.
  const bool reset = !pen_known_ || (now.bold && !want.bold) || (now.reverse && !want.reverse) ||
                     (want.fg < 0 && now.fg >= 0) || (want.bg < 0 && now.bg >= 0);
  const Sgr* parts[5];
  int n = 0;
  if (reset) {
    parts[n++] = &codes_.reset;
    now = Pen{};
  }
  if (want.bold && !now.bold) parts[n++] = &codes_.bold;
  if (want.reverse && !now.reverse) parts[n++] = &codes_.reverse;
  if (want.fg >= 0 && want.fg != now.fg) parts[n++] = &codes_.fg[want.fg];
  if (want.bg >= 0 && want.bg != now.bg) parts[n++] = &codes_.bg[want.bg];
  bool combine = n > 1;
  for (int i = 0; i < n; ++i) combine = combine && !parts[i]->ansi.empty();
  if (combine) {
    out_ += "\x1b[";
    for (int i = 0; i < n; ++i) {
      if (i > 0) out_ += ';';
      out_ += parts[i]->ansi;
    }
    out_ += 'm';
  } else {
    for (int i = 0; i < n; ++i) out_ += parts[i]->code;
  }
  pen_ = want;
  pen_known_ = true;
}

std::string TerminalScreen::row_move(int from_column, int column) const {
  std::string best;
  const auto consider = [&best](std::string s) {
    if (!s.empty() && (best.empty() || s.size() < best.size())) best = std::move(s);
  };
  if (codes_.has_hpa) consider(info_.with("hpa", column));
  if (column > from_column && codes_.has_cuf) consider(info_.with("cuf", column - from_column));
  if (column < from_column) {
    if (codes_.has_cub) consider(info_.with("cub", from_column - column));
    if (!codes_.cub1.empty() && from_column - column <= 4) {
      std::string back;
      for (int i = column; i < from_column; ++i) back += codes_.cub1;
      consider(std::move(back));
    }
  }
  return best;
}

void TerminalScreen::move_to(int row, int column) {
  if (row == row_ && column == column_) return;
  if (!codes_.move_in_attributes && (!pen_known_ || pen_.bold || pen_.reverse)) {
    // This terminal must not move the cursor with attributes on.
    out_ += codes_.reset.code;
    pen_ = Pen{};
    pen_known_ = true;
  }
  std::string best = cup(row, column);
  if (row == 0 && column == 0 && !codes_.home.empty() && codes_.home.size() < best.size())
    best = codes_.home;
  if (row == row_ && column_ >= 0) {
    std::string along = row_move(column_, column);
    if (!along.empty() && along.size() < best.size()) best = std::move(along);
    // Cells on the way that already show in the pen set now are cheaper written again
    // than skipped, for a short way.
    if (column > column_ && pen_known_) {
      std::size_t bytes = 0;
      bool same_pen = true;
      for (int c = column_; c < column && same_pen && bytes < best.size(); ++c) {
        const Cell& s = shown_[row * kColumns + c];
        same_pen = s.ch != kUnknown && s.pen == pen_;
        bytes += utf8_length(s.ch);
      }
      if (same_pen && bytes < best.size()) {
        best.clear();
        for (int c = column_; c < column; ++c) cp437::append_utf8(best, shown_[row * kColumns + c].ch);
      }
    }
  }
  out_ += best;
  row_ = row;
  column_ = column;
}

void TerminalScreen::show_too_small(Size size, std::string_view message) {
  if (!active_) return;
  out_ += codes_.reset.code;
  pen_ = Pen{};
  pen_known_ = true;
  out_ += codes_.clear.empty() ? cup(0, 0) : codes_.clear;
  for (std::size_t i = 0; i < message.size() && static_cast<int>(i) < size.columns; ++i)
    cp437::append_utf8(out_, cp437::kToUnicode[static_cast<unsigned char>(message[i])]);
  flush();
  row_ = column_ = -1;
  valid_ = false;
}

void TerminalScreen::beep() {
  if (!active_) return;
  out_ += codes_.bell;
  flush();
}

void TerminalScreen::flush() {
  write_all(out_fd_, out_);
  out_.clear();
}

}  // namespace platform
