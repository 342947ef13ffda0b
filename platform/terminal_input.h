// Keys from the raw bytes of a descriptor: reading with poll(), decoding, the ESC wait,
// end of input and the signals that end the program or resize the terminal.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/key_decoder.h"
#include "platform/terminal_signals.h"

namespace platform {

class TerminalInput {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  TerminalInput(int in_fd, TerminalSignals& signals, Clock clock);

  enum class Event { kKey, kResize, kNothing };

  // How long a zero-limit look after one that found nothing answers without looking.
  static constexpr std::chrono::milliseconds kQuietLook{2};

  // The next key (kKey, into key), a resize of the terminal (kResize), or kNothing when
  // limit has passed without either; no limit waits as long as it takes, a zero limit only
  // takes what is there (and looks at the descriptor at most every kQuietLook while it
  // finds nothing). Throws InputEnded at the end of input, on a read error and after
  // SIGHUP, SIGTERM or SIGINT; once ended, every further call throws again.
  Event next(std::string& key, std::optional<std::chrono::milliseconds> limit);

  // Ends the input for good (the program is to end).
  [[noreturn]] void end();
  bool ended() const { return ended_; }

  // Drops the keys typed so far.
  void discard() { decoder_.clear(); }

 private:
  void read_some();

  int fd_;
  TerminalSignals& signals_;
  Clock clock_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_byte_{};
  bool quiet_ = false;  // the last look with a zero limit found nothing, at quiet_since_
  std::chrono::steady_clock::time_point quiet_since_{};
  bool eof_ = false;
  bool ended_ = false;
};

}  // namespace platform
