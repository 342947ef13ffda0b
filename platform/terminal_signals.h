// Signals while the terminal console runs. Handlers only record what happened and wake the
// key wait through a pipe; the console acts on it outside the handler. A crash signal is
// the exception: its handler gives the terminal back itself (with precomputed bytes and
// the saved terminal modes, all async-signal-safe) before the signal takes its course.
//
// Signal dispositions belong to the process, so one console at a time holds them.
#pragma once

#include <string_view>
#include <termios.h>

namespace platform {

class TerminalSignals {
 public:
  // Takes the signals when asked to and no other console holds them; held() tells.
  explicit TerminalSignals(bool take);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  bool held() const { return held_; }
  void release();

  // Read end of the wake-up pipe, -1 when the signals are not held.
  int wake_fd() const;
  // Empties the wake-up pipe.
  void drain() const;

  // SIGHUP, SIGTERM or SIGINT has arrived (stays set).
  bool end_requested() const;
  // SIGWINCH arrived since the last call.
  bool take_resize();

  // What a crash must undo: bytes for out_fd (leave the alternate screen, show the cursor)
  // and, when saved is not null, the terminal modes of in_fd.
  void set_crash_restore(int in_fd, const termios* saved, int out_fd, std::string_view bytes);

 private:
  bool held_ = false;
};

}  // namespace platform
