#include "platform/terminal_console.h"

#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/terminal_input.h"
#include "platform/terminal_probe.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_sixel.h"
#include "platform/write_fully.h"

namespace platform {

namespace {

// While the screen is too small, its size is also looked at this often: SIGWINCH reaches
// only the terminal's foreground process group, which need not include us.
constexpr std::chrono::milliseconds kSizeRecheck{200};

// A terminal that is gone takes no more output; nothing to do about that here.
void write_all(int fd, std::string_view bytes) { static_cast<void>(write_fully(fd, bytes)); }

// Texts inside the programs are CP437; a terminal shows UTF-8. Bytes below 128 pass
// unchanged, so line ends and escape sequences keep their meaning.
std::string cp437_to_utf8_keeping_ascii(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      cp437::append_utf8(out, cp437::kToUnicode[b]);
    }
  }
  return out;
}

// How a file or pipe takes text: in the character set of the user's locale, so that a
// message read in a terminal behind a pipe shows its umlauts.
enum class Charset { kUtf8, kLatin1, kAscii };

Charset locale_charset() {
  const locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return Charset::kAscii;
  std::string name = nl_langinfo_l(CODESET, l);
  freelocale(l);
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (name == "UTF-8" || name == "UTF8") return Charset::kUtf8;
  if (name == "ISO-8859-1" || name == "ISO-8859-15") return Charset::kLatin1;
  return Charset::kAscii;
}

// CP437 text in that character set; a character it lacks becomes "?".
std::string cp437_for_locale(std::string_view bytes, Charset charset) {
  if (charset == Charset::kUtf8) return cp437_to_utf8_keeping_ascii(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const char32_t u = cp437::kToUnicode[b];
    if (b < 0x80)
      out += c;
    else if (charset == Charset::kLatin1 && u < 0x100)
      out += static_cast<char>(u);
    else
      out += '?';
  }
  return out;
}

std::string term_of(const TerminalOptions& o) {
  if (!o.term.empty()) return o.term;
  const char* t = std::getenv("TERM");
  return t != nullptr ? t : "";
}

// The bytes without escape sequences: ESC "[" parameters and a final byte, ESC and one
// more byte, and a lone ESC at the end.
std::string without_escape_sequences(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      out += bytes[i];
      continue;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

DisplayKind kind_of(int out_fd, const std::string& term) {
  if (!::isatty(out_fd) || term.empty()) return DisplayKind::kNotATerminal;
  const TerminalCapabilities caps = probe_terminal(out_fd, term);
  if (!caps.addressable) return DisplayKind::kNotATerminal;  // curses could not place cells
  return caps.colours ? DisplayKind::kColour : DisplayKind::kMonochrome;
}

}  // namespace

struct TerminalConsole::Impl {
  explicit Impl(const TerminalOptions& o)
      : in_fd(o.in_fd),
        out_fd(o.out_fd),
        out_is_terminal(::isatty(o.out_fd) != 0),
        term(term_of(o)),
        kind(kind_of(o.out_fd, term)),
        signals(o.handle_signals),
        input(o.in_fd, signals, o.clock),
        screen(o.out_fd, term) {
    // Raw keys from the start, so that keys typed during start-up are neither echoed nor
    // held back until a line end.
    if (::isatty(in_fd) && ::tcgetattr(in_fd, &saved_modes) == 0) {
      have_modes = true;
      termios raw = saved_modes;
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON);
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(in_fd, TCSANOW, &raw);
      signals.set_crash_restore(in_fd, &saved_modes, out_fd, {});
    }
  }

  // Shows the image, waiting while the terminal is too small for it. ESC there asks
  // whether to end the program; "j" ends it, any other key goes on waiting.
  void show() {
    static constexpr std::string_view kTooSmall =
        "Terminal zu klein: 80 x 25 Zeichen benötigt (ESC: Programm beenden)"_cp;
    static constexpr std::string_view kQuit = "Terminal zu klein: Programm wirklich beenden (J/N)?";
    TerminalScreen::Size told{};
    bool asking = false, shown_asking = false;
    for (;;) {
      const TerminalScreen::Size size = screen.terminal_size();
      screen.follow_size(size);
      if (size.fits()) {
        screen.draw(image.data());
        return;
      }
      if (input.ended()) return;  // nobody can resize it any more
      // Once per size and question, not per look.
      if (size != told || asking != shown_asking)
        screen.show_too_small(size, asking ? kQuit : kTooSmall);
      told = size;
      shown_asking = asking;
      std::string key;
      if (input.next(key, kSizeRecheck) != TerminalInput::Event::kKey) continue;
      if (asking && (key == "j" || key == "J")) input.end();
      asking = !asking && key == "\x1b";
    }
  }

  void start_screen() {
    if (!screen.start()) {
      kind = DisplayKind::kNotATerminal;  // nothing can be shown after all
      return;
    }
    signals.set_crash_restore(in_fd, have_modes ? &saved_modes : nullptr, out_fd,
                              screen.crash_restore_bytes());
  }

  int in_fd, out_fd;
  bool out_is_terminal;
  std::string term;
  DisplayKind kind;
  TerminalSignals signals;
  TerminalInput input;
  TerminalScreen screen;
  termios saved_modes{};
  bool have_modes = false;
  std::array<std::uint8_t, kImageBytes> image{};
  bool have_image = false;
  bool restored = false;
};

TerminalConsole::TerminalConsole(const TerminalOptions& options)
    : impl_(std::make_unique<Impl>(options)) {}

TerminalConsole::~TerminalConsole() { restore(); }

DisplayKind TerminalConsole::display_kind() const { return impl_->kind; }

void TerminalConsole::present(const std::uint8_t* image) {
  Impl& m = *impl_;
  if (m.restored || m.kind == DisplayKind::kNotATerminal) return;
  std::copy(image, image + kImageBytes, m.image.begin());
  m.have_image = true;
  if (!m.screen.active()) {
    // An image nothing has been drawn into yet would only hide the plain output before it
    // (the diagnostic listing waits for its key in front of it).
    if (std::all_of(m.image.begin(), m.image.end(), [](std::uint8_t b) { return b == 0; })) return;
    m.start_screen();
    if (!m.screen.active()) return;
  }
  m.show();
}

std::optional<std::string> TerminalConsole::read_key(bool wait) {
  Impl& m = *impl_;
  std::string key;
  for (;;) {
    const auto event = m.input.next(key, wait ? std::nullopt
                                              : std::optional(std::chrono::milliseconds(0)));
    switch (event) {
      case TerminalInput::Event::kKey: return key;
      case TerminalInput::Event::kNothing: return std::nullopt;
      case TerminalInput::Event::kResize:
        if (m.screen.active() && m.have_image && !m.restored) m.show();
        break;
    }
  }
}

void TerminalConsole::beep() {
  Impl& m = *impl_;
  if (m.screen.active()) {
    m.screen.beep();
  } else {
    write_all(m.out_fd, "\a");
  }
}

void TerminalConsole::write_stdout(std::string_view bytes) {
  Impl& m = *impl_;
  // Escape sequences only go where a terminal can take them; a file or pipe gets the text
  // in the locale's character set.
  const std::string text = m.kind == DisplayKind::kNotATerminal ? without_escape_sequences(bytes)
                                                                : std::string(bytes);
  write_all(m.out_fd, m.out_is_terminal ? cp437_to_utf8_keeping_ascii(text)
                                        : cp437_for_locale(text, locale_charset()));
  // Output past curses leaves its picture of the screen wrong.
  if (m.screen.active()) m.screen.invalidate();
}

bool TerminalConsole::input_is_terminal() const { return ::isatty(impl_->in_fd) != 0; }

void TerminalConsole::restore() {
  Impl& m = *impl_;
  if (m.restored) return;
  m.restored = true;
  m.screen.stop();
  if (m.have_modes) ::tcsetattr(m.in_fd, TCSANOW, &m.saved_modes);
  m.signals.release();
}

int TerminalConsole::full_redraws() const { return impl_->screen.full_redraws(); }
bool TerminalConsole::screen_active() const { return impl_->screen.active(); }

std::unique_ptr<TerminalConsole> open_terminal_session(const TerminalOptions& options) {
  return std::make_unique<TerminalConsole>(options);
}

std::unique_ptr<Console> open_terminal_console() {
  const TerminalOptions options;
  return with_sixel_pictures(open_terminal_session(options), options.in_fd, options.out_fd);
}

}  // namespace platform
