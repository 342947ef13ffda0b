/*
 * Runs a program on a pseudo-terminal and lets a test type to it, wait for it and read its screen.
 * The constructor sets up libvterm, start() forks the child, and from then on pump() moves bytes
 * from the pty master through feed() into the raw log and the decoder. There is no reader thread:
 * the screen, bell count and modes advance only while a call such as wait_until() or type() pumps.
 * The wait functions rest on wait_until(), which also polls for the child's end. Two facts are
 * tracked apart, since either can come first: status_ for the ended process and eof_ for the
 * drained pty.
 */
#include "tests/e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Encodes one code point in one to four bytes; U+00E9 gives 0xC0|3 and 0x80|0x29, that is C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The default test comes first because libvterm marks a default colour with an extra flag on top
// of an indexed or RGB value, which would otherwise be reported as if the program had chosen it.
int colour_index(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return kRgbColour;
}

// Rounds up, so 0.4 ms left becomes 1 and not a zero wait that would spin until the deadline; a
// deadline in the past gives 0.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string Cell::utf8() const {
  std::string s;
  append_utf8(s, ch);
  return s;
}

// libvterm's C callbacks, forwarded to the terminal object.
struct VTermCallbacks {
  static void output(const char* bytes, size_t length, void* user) {
    // Replies to device queries: the terminal answers the program.
    auto* self = static_cast<PtyTerminal*>(user);
    // Before start() there is no pty, so a reply produced while the constructor sets up the screen
    // is dropped.
    if (self->master_ < 0) return;
    while (length > 0) {
      const ssize_t n = write(self->master_, bytes, length);
      if (n <= 0) return;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
  }
  static int bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean;
    return 1;
  }
  // libvterm keeps the pointer to this table, so it needs static storage. Null entries are events
  // nobody here listens to.
  static constexpr VTermScreenCallbacks kScreen = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = settermprop,
      .bell = bell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

PtyTerminal::PtyTerminal(TerminalOptions options)
    : options_(std::move(options)), rows_(options_.rows), columns_(options_.columns) {
  vterm_ = vterm_new(rows_, columns_);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, VTermCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &VTermCallbacks::kScreen, this);
  // Without this libvterm has no second buffer and refuses the switch, so a full-screen program
  // would overwrite the shell line.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  const std::string shell = std::string(kShellLine) + "\r\n";
  // Goes straight to libvterm and not through feed(), so output_ holds only what the program
  // wrote.
  vterm_input_write(vterm_, shell.data(), shell.size());
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !status_) {
    // Collects a child that has already ended; only one still running is killed.
    reap();
    if (!status_) kill_and_reap(pid_);
  }
  if (master_ >= 0) close(master_);
  master_ = -1;
  vterm_free(vterm_);
}

void PtyTerminal::start(const Launch& launch) {
  // pid_ keeps its value after the child is reaped, so one object runs one program in its
  // lifetime.
  if (pid_ > 0) throw std::logic_error("PtyTerminal started twice");
  ExecImage image(launch, {{"TERM", options_.term}});
  const std::string dir = dir_.path().string();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty: " + std::string(strerror(errno)));
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so the program cannot have touched the modes yet; modes_restored()
  // compares against this.
  tcgetattr(slave, &initial_modes_);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork: " + std::string(strerror(errno)));
  if (pid_ == 0) {
    close(master_);
    // New session with the pty as controlling terminal and standard descriptors.
    if (login_tty(slave) != 0 || chdir(dir.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across execve, so the test process's own setting would leak
    // into the program.
    signal(SIGPIPE, SIG_DFL);
    execve(image.program(), image.argv(), image.envp());
    // Reached only when execve fails. Descriptor 2 is the pty by now, so the message shows up on
    // the decoded screen, and _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    const char message[] = "e2e: cannot execute the program\r\n";
    [[maybe_unused]] ssize_t ignored = write(2, message, sizeof message - 1);
    _exit(127);
  }
  // While the parent held a slave descriptor, reads from the master would never report the end and
  // eof_ would stay false.
  close(slave);
  // pump() reads until EAGAIN and type() relies on a full input queue failing at once; both would
  // hang on a blocking descriptor.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtyTerminal::type(std::string_view bytes) {
  if (master_ < 0) throw std::logic_error("PtyTerminal not started");
  // One deadline covers the whole string, however many partial writes it takes.
  const auto deadline = Clock::now() + kDefaultTimeout;
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("write to the terminal: " + std::string(strerror(errno)));
    }
    if (Clock::now() >= deadline) throw std::runtime_error("the program reads no input");
    // The program may be blocked writing to us while we wait for it to read.
    pump(Duration(1));
  }
}

// libvterm runs the callbacks inside this call, so bells, modes and replies to the program are up
// to date when it returns.
void PtyTerminal::feed(std::string_view bytes) {
  output_.append(bytes);
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void PtyTerminal::pump(Duration max_wait) {
  if (master_ < 0) return;
  // A hung-up pty makes poll return at once, so a caller still waiting for the exit status would
  // spin; the short sleep prevents that.
  if (eof_) {
    std::this_thread::sleep_for(std::min(max_wait, Duration(5)));
    return;
  }
  pollfd p{master_, POLLIN, 0};
  // A hang-up also counts as ready, which lets the read below find the end. A time-out or an
  // interrupted poll just returns, and callers loop.
  const int ready = poll(&p, 1, static_cast<int>(max_wait.count()));
  if (ready <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO (or 0): every descriptor of the slave side is closed.
    if (n == 0 || errno != EAGAIN) eof_ = true;
    return;
  }
}

void PtyTerminal::reap() {
  // A reaped pid can't be waited for again and may be reused, so the first status is kept for
  // good.
  if (pid_ <= 0 || status_) return;
  status_ = wait_child(pid_, Duration(0));
}

::testing::AssertionResult PtyTerminal::failure(std::string_view what) const {
  // The reason takes the first line and the dump follows; wait_for() cuts at the first newline, so
  // what must not contain one.
  return ::testing::AssertionFailure() << what << "\n" << dump();
}

::testing::AssertionResult PtyTerminal::wait_until(const std::function<bool()>& done,
                                                   std::string_view what, Duration timeout) {
  if (master_ < 0) throw std::logic_error("PtyTerminal not started");
  const auto start = Clock::now();
  const auto deadline = start + timeout;
  for (;;) {
    // The status is taken before the pump, and ended is fixed before done() runs, since done() may
    // itself reap. The predicate therefore sees the final screen once before the wait gives up,
    // and it is tried at least once even with a zero timeout.
    reap();
    pump(Duration(0));
    // Once the program has ended and its last output is read, nothing changes any more.
    const bool ended = status_ && eof_;
    if (done()) return ::testing::AssertionSuccess();
    if (ended) {
      return failure("the program ended (" + describe(*status_) + ") before " + std::string(what));
    }
    if (Clock::now() >= deadline) {
      return failure("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                     std::string(what));
    }
    // Slices of at most 20 ms keep reap() running while the program is silent: with 95 ms left it
    // waits 20, with 7 left it waits 7.
    pump(std::min(Duration(milliseconds_until(deadline)), Duration(20)));
  }
}

::testing::AssertionResult PtyTerminal::wait_for(
    const std::function<::testing::AssertionResult()>& check, std::string_view what,
    Duration timeout) {
  ::testing::AssertionResult last = ::testing::AssertionFailure();
  auto waited = wait_until(
      [&] {
        last = check();
        return static_cast<bool>(last);
      },
      what, timeout);
  if (waited) return waited;
  // Drops the screen dump and keeps the reason, as in "timed out after 500 ms waiting for X; last
  // check: ...".
  const std::string message = waited.message();
  return ::testing::AssertionFailure() << message.substr(0, message.find('\n')) << "; last check: "
                                       << last.message();
}

::testing::AssertionResult PtyTerminal::wait_for_text(std::string_view text, Duration timeout) {
  return wait_until([&] { return contains(text); }, "\"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult PtyTerminal::wait_for_text_at(int row, int column, std::string_view text,
                                                         Duration timeout) {
  // The cell count of text: its UTF-8 lead bytes.
  const int count = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  return wait_until([&] { return this->text(row, column, count) == text; },
                    "\"" + std::string(text) + "\" at row " + std::to_string(row) + ", column " +
                        std::to_string(column),
                    timeout);
}

::testing::AssertionResult PtyTerminal::wait_for_bells(int count, Duration timeout) {
  // bells_ counts from construction, so count is a total and not the number of further bells.
  return wait_until([&] { return bells_ >= count; }, std::to_string(count) + " bell(s)", timeout);
}

::testing::AssertionResult PtyTerminal::wait_for_exit(Duration timeout) {
  auto ended = wait_until(
      [this] {
        reap();
        return status_.has_value();
      },
      "the end of the program", timeout);
  if (!ended) return ended;
  // What the program wrote last is still in the pty buffer.
  const auto deadline = Clock::now() + Duration(1000);
  while (!eof_ && Clock::now() < deadline) pump(Duration(10));
  return ::testing::AssertionSuccess();
}

Cell PtyTerminal::cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
    throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw);
  Cell c;
  // 0 is an erased cell and -1 the right half of a double-width character; both stay a blank, so a
  // wide character reads as itself plus a space in text(). Combining marks after the first code
  // point are left out.
  if (raw.chars[0] != 0 && raw.chars[0] != static_cast<uint32_t>(-1)) c.ch = raw.chars[0];
  c.fg = colour_index(raw.fg, false);
  c.bg = colour_index(raw.bg, true);
  c.bold = raw.attrs.bold;
  c.reverse = raw.attrs.reverse;
  return c;
}

std::string PtyTerminal::text(int row, int column, int count) const {
  std::string s;
  // Cut at the right edge: on 80 columns, 5 cells from column 78 give 2. A row off the screen
  // throws from cell().
  for (int c = column; c < std::min(columns_, column + count); ++c) s += cell(row, c).utf8();
  return s;
}

std::string PtyTerminal::row_text(int row) const { return text(row, 0, columns_); }

bool PtyTerminal::contains(std::string_view text) const { return find_row(text) >= 0; }

int PtyTerminal::find_row(std::string_view text) const {
  for (int r = 0; r < rows_; ++r) {
    // Rows are searched one by one, so text that wraps onto the next row is not found.
    if (row_text(r).find(text) != std::string::npos) return r;
  }
  return -1;
}

std::string PtyTerminal::dump() const {
  std::ostringstream out;
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  out << "screen " << columns_ << "x" << rows_ << ", cursor at row " << cursor.row << " column "
      << cursor.col << ", " << bells_ << " bell(s), "
      << (alternate_screen_ ? "alternate" : "normal") << " screen, program "
      << (status_ ? describe(*status_) : pid_ > 0 ? "running" : "not started") << "\n";
  for (int r = 0; r < rows_; ++r) {
    out << (r < 10 ? " " : "") << r << "|" << rtrim(row_text(r)) << "\n";
  }
  return out.str();
}

// The last switch wins: an h sequence at offset 10 and an l sequence at 50 give false, and a later
// h gives true again.
bool PtyTerminal::application_cursor_keys() const {
  const auto set = output_.rfind("\x1b[?1h");
  const auto reset = output_.rfind("\x1b[?1l");
  if (set == std::string::npos) return false;
  return reset == std::string::npos || reset < set;
}

::testing::AssertionResult PtyTerminal::modes_restored() const {
  termios now{};
  // On Linux the master reports the settings of the slave side, so this works after the program
  // has closed its end.
  if (tcgetattr(master_, &now) != 0) {
    return ::testing::AssertionFailure() << "tcgetattr: " << strerror(errno);
  }
  std::ostringstream diff;
  // Adds only fields that differ, so an empty diff means restored; echo left off reads like "
  // c_lflag 0x8a3b -> 0x8a33".
  auto compare = [&](const char* name, tcflag_t before, tcflag_t after) {
    if (before != after) diff << " " << name << std::hex << " 0x" << before << " -> 0x" << after;
  };
  compare("c_iflag", initial_modes_.c_iflag, now.c_iflag);
  compare("c_oflag", initial_modes_.c_oflag, now.c_oflag);
  compare("c_cflag", initial_modes_.c_cflag, now.c_cflag);
  compare("c_lflag", initial_modes_.c_lflag, now.c_lflag);
  if (std::memcmp(initial_modes_.c_cc, now.c_cc, sizeof now.c_cc) != 0) diff << " c_cc differ";
  if (diff.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal modes changed:" << diff.str();
}

// Keeps libvterm and the kernel's window size in step. Before start() only the former exists, and
// start() then opens the pty with the new rows_ and columns_.
void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (master_ >= 0 && ioctl(master_, TIOCSWINSZ, &size) != 0) {
    throw std::runtime_error("TIOCSWINSZ: " + std::string(strerror(errno)));
  }
}

void PtyTerminal::send_signal(int signal) {
  // After the reap the pid may belong to another process, so nothing is sent.
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

}  // namespace e2e
