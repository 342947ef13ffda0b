#include "platform/terminal_probe.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform {

namespace {

bool present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

std::string without_padding(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = p + 2;
      while (*close != '\0' && *close != '>') ++close;
      if (*close == '>') {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Makes a description terminfo's current terminal for one lookup.
class Using {
 public:
  explicit Using(TERMINAL* t) : previous_(set_curterm(t)) {}
  ~Using() { set_curterm(previous_); }
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;

 private:
  TERMINAL* previous_;
};

}  // namespace

TerminalCapabilities probe_terminal(int out_fd, const std::string& term) {
  TerminalCapabilities caps;
  Terminfo info;
  if (!info.load(out_fd, term)) return caps;
  caps.addressable = !info.string("cup").empty();
  const bool settable = (!info.string("setaf").empty() && !info.string("setab").empty()) ||
                        (!info.string("setf").empty() && !info.string("setb").empty());
  caps.colours = settable && info.number("colors") >= 8;
  return caps;
}

bool Terminfo::load(int out_fd, const std::string& term) {
  unload();
  TERMINAL* const previous = cur_term;
  int error = 0;
  const bool known = setupterm(term.empty() ? nullptr : term.c_str(), out_fd, &error) == OK;
  if (known) terminal_ = cur_term;
  set_curterm(previous);
  return known;
}

void Terminfo::unload() {
  if (terminal_ == nullptr) return;
  TERMINAL* const previous = cur_term;
  del_curterm(terminal_);  // also clears cur_term when it was this one
  if (previous != terminal_) set_curterm(previous);
  terminal_ = nullptr;
}

bool Terminfo::flag(const char* name) const {
  if (terminal_ == nullptr) return false;
  Using use(terminal_);
  return tigetflag(name) > 0;
}

int Terminfo::number(const char* name) const {
  if (terminal_ == nullptr) return -1;
  Using use(terminal_);
  const int n = tigetnum(name);
  return n >= 0 ? n : -1;
}

std::string Terminfo::string(const char* name) const {
  if (terminal_ == nullptr) return {};
  Using use(terminal_);
  const char* s = tigetstr(name);
  return present(s) ? without_padding(s) : std::string();
}

std::string Terminfo::with(const char* name, int p1) const { return with(name, p1, 0); }

std::string Terminfo::with(const char* name, int p1, int p2) const {
  if (terminal_ == nullptr) return {};
  Using use(terminal_);
  const char* s = tigetstr(name);
  if (!present(s)) return {};
  const char* filled = tiparm(s, p1, p2);
  return filled != nullptr ? without_padding(filled) : std::string();
}

}  // namespace platform
