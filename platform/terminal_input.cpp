#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"

namespace platform {

namespace {

// Milliseconds for poll(), rounded up so that a wait never ends just before its time.
int poll_ms(std::chrono::steady_clock::duration d) {
  if (d <= d.zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

}  // namespace

TerminalInput::TerminalInput(int in_fd, TerminalSignals& signals, Clock clock)
    : fd_(in_fd), signals_(signals), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

void TerminalInput::end() {
  ended_ = true;
  throw InputEnded{};
}

TerminalInput::Event TerminalInput::next(std::string& key,
                                         std::optional<std::chrono::milliseconds> limit) {
  const auto started = clock_();
  bool looked = false;  // one look at the descriptor even with a zero limit
  for (;;) {
    if (ended_ || signals_.end_requested()) end();
    if (signals_.take_resize()) return Event::kResize;

    const auto state = decoder_.next(key);
    if (state == KeyDecoder::Result::kKey) return Event::kKey;
    const auto now = clock_();
    if (state == KeyDecoder::Result::kNeedMore && (eof_ || now - last_byte_ >= kEscapeWait)) {
      if (decoder_.next(key, true) == KeyDecoder::Result::kKey) return Event::kKey;
      continue;
    }
    if (state == KeyDecoder::Result::kEmpty && eof_) end();
    // A look that takes only what is there, soon after one that found nothing, finds
    // nothing without asking the system: a long run that checks for ESC between its steps
    // costs no system call a step, and a key is seen at most kQuietLook later.
    const bool zero_limit = limit && *limit <= limit->zero();
    if (zero_limit && !looked && quiet_ && state == KeyDecoder::Result::kEmpty &&
        now - quiet_since_ < kQuietLook)
      return Event::kNothing;

    int timeout = -1;
    if (limit) {
      const auto left = started + *limit - now;
      if (left <= left.zero() && looked) return Event::kNothing;
      timeout = poll_ms(left);
    }
    if (state == KeyDecoder::Result::kNeedMore) {
      const int esc = poll_ms(last_byte_ + kEscapeWait - now);
      timeout = timeout < 0 ? esc : std::min(timeout, esc);
    }

    pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}};
    const int n = ::poll(fds, signals_.wake_fd() >= 0 ? 2 : 1, timeout);
    looked = true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      eof_ = true;  // poll itself failing leaves no way to get keys
      continue;
    }
    if (fds[1].revents != 0) signals_.drain();
    quiet_ = n == 0 && zero_limit;
    if (quiet_) quiet_since_ = now;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_some();
  }
}

void TerminalInput::read_some() {
  char buf[4096];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    last_byte_ = clock_();
  } else if (n == 0) {
    eof_ = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    eof_ = true;  // EIO after a hang-up, or the descriptor gone
  }
}

}  // namespace platform
