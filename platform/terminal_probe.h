// What terminfo says about a terminal, kept apart because <term.h> defines a macro for every
// capability name.
#pragma once

#include <string>

struct term;  // ncurses' TERMINAL

namespace platform {

struct TerminalCapabilities {
  bool addressable = false;  // known to terminfo, with cursor addressing
  bool colours = false;      // at least 8 colours that can be set
};

// Looks the terminal type up (empty: $TERM) without taking the terminal over.
TerminalCapabilities probe_terminal(int out_fd, const std::string& term);

// One terminal description, loaded for writing to that terminal directly. Strings come
// without padding ("$<5>"): that is for real serial lines, no terminal emulator needs it,
// and a crash handler could not wait for it anyway. Every lookup uses this description,
// whatever other one terminfo holds as its current terminal meanwhile.
class Terminfo {
 public:
  Terminfo() = default;
  ~Terminfo() { unload(); }
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // Loads the description of term (empty: $TERM); false when terminfo does not know it.
  // Writes nothing to out_fd.
  bool load(int out_fd, const std::string& term);
  void unload();
  bool loaded() const { return terminal_ != nullptr; }

  bool flag(const char* name) const;
  // -1 when the terminal lacks it.
  int number(const char* name) const;
  // Empty when the terminal lacks it.
  std::string string(const char* name) const;
  // A string with parameters, filled in; empty when the terminal lacks it.
  std::string with(const char* name, int p1) const;
  std::string with(const char* name, int p1, int p2) const;

 private:
  ::term* terminal_ = nullptr;
};

}  // namespace platform
