// The terminal console on given file descriptors, so that tests and benchmarks can run it on
// a pseudo-terminal. open_terminal_console() is this on descriptors 0 and 1 with $TERM.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/console.h"

namespace platform {

struct TerminalOptions {
  int in_fd = 0;
  int out_fd = 1;
  // The terminal type for terminfo; empty means $TERM.
  std::string term;
  // Time source for the ESC wait. Only reads that do not wait may use a clock that does not
  // advance by itself (a waiting read would poll for ever).
  std::function<std::chrono::steady_clock::time_point()> clock;
  // Catch SIGHUP, SIGTERM, SIGINT, SIGWINCH and the crash signals. Only one console of the
  // process can hold them; a second one opened meanwhile goes without.
  bool handle_signals = true;
};

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(const TerminalOptions& options);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  DisplayKind display_kind() const override;
  void present(const std::uint8_t* image) override;
  std::optional<std::string> read_key(bool wait) override;
  void beep() override;
  // On a terminal, CP437 bytes from 128 up go out as UTF-8 and the rest as it is; a file or
  // pipe gets the bytes unchanged. Without a usable terminal (output no terminal, TERM
  // unset or without cursor addressing) escape sequences are left out: only the text goes.
  void write_stdout(std::string_view bytes) override;
  bool input_is_terminal() const override;
  void restore() override;

  // How often the whole screen was sent (first image, resize, after foreign output).
  int full_redraws() const;
  // Whether the screen has taken over the terminal (curses started).
  bool screen_active() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<TerminalConsole> open_terminal_session(const TerminalOptions& options);

}  // namespace platform
