#include "platform/terminal_probe.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform {

namespace {

bool present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

}  // namespace

TerminalCapabilities probe_terminal(int out_fd, const std::string& term) {
  TerminalCapabilities caps;
  TERMINAL* const previous = cur_term;
  int error = 0;
  if (setupterm(term.empty() ? nullptr : term.c_str(), out_fd, &error) != OK) {
    set_curterm(previous);
    return caps;
  }
  TERMINAL* const probed = cur_term;
  caps.addressable = present(tigetstr("cup"));
  const bool settable = (present(tigetstr("setaf")) && present(tigetstr("setab"))) ||
                        (present(tigetstr("setf")) && present(tigetstr("setb")));
  caps.colours = settable && tigetnum("colors") >= 8;
  set_curterm(previous);
  del_curterm(probed);
  return caps;
}

std::string terminfo_string(const char* name) {
  const char* s = tigetstr(name);
  if (!present(s)) return {};
  // Padding ("$<5>") is for real serial lines; a crash handler cannot wait for it anyway.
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

}  // namespace platform
