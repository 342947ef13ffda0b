// What terminfo says about a terminal, kept apart because <term.h> defines a macro for every
// capability name.
#pragma once

#include <string>

namespace platform {

struct TerminalCapabilities {
  bool addressable = false;  // known to terminfo, with cursor addressing
  bool colours = false;      // at least 8 colours that can be set
};

// Looks the terminal type up (empty: $TERM) without taking the terminal over.
TerminalCapabilities probe_terminal(int out_fd, const std::string& term);

// A string capability of the terminal curses runs now, without padding; empty when the
// terminal lacks it.
std::string terminfo_string(const char* name);

}  // namespace platform
