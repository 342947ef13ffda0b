#include "platform/terminal_sixel.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "platform/sixel_encoder.h"
#include "platform/write_fully.h"

namespace platform {

namespace {

constexpr std::string_view kAskDeviceAttributes = "\x1b[c";
constexpr int kSixelAttribute = 4;

// Forwards everything to the terminal console and adds the pictures.
class SixelConsole : public Console {
 public:
  SixelConsole(std::unique_ptr<TerminalConsole> console, int in_fd, int out_fd)
      : console_(std::move(console)), in_fd_(in_fd), out_fd_(out_fd) {}

  DisplayKind display_kind() const override { return console_->display_kind(); }
  void present(const std::uint8_t* image) override { console_->present(image); }
  std::optional<std::string> read_key(bool wait) override { return console_->read_key(wait); }
  void beep() override { console_->beep(); }
  void write_stdout(std::string_view bytes) override { console_->write_stdout(bytes); }
  bool input_is_terminal() const override { return console_->input_is_terminal(); }
  void restore() override { console_->restore(); }

  bool shows_pictures() override {
    if (!sixel_) {
      sixel_ = console_->display_kind() != DisplayKind::kNotATerminal && ::isatty(in_fd_) != 0 &&
               ask_for_sixel(in_fd_, out_fd_);
    }
    return *sixel_;
  }

  void show_picture(const Picture& picture) override {
    if (!shows_pictures()) return;
    const std::string sixel = encode_sixel(picture);
    if (sixel.empty()) return;
    // A black image takes the terminal over (alternate screen) and clears it; the picture
    // goes past the screen handling, which therefore sends the whole screen next time.
    std::array<std::uint8_t, kImageBytes> black{};
    for (int i = 0; i < kCells; ++i) black[static_cast<std::size_t>(2 * i)] = ' ';
    console_->present(black.data());
    console_->write_stdout("\x1b[H" + sixel);
  }

 private:
  std::unique_ptr<TerminalConsole> console_;
  int in_fd_, out_fd_;
  std::optional<bool> sixel_;
};

bool write_all(int fd, std::string_view bytes) { return write_fully(fd, bytes) == 0; }

}  // namespace

std::optional<bool> sixel_in_device_attributes(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::size_t p;
    if (bytes.compare(at, 3, "\x1b[?") == 0) {
      p = at + 3;
    } else if (bytes.compare(at, 2, "\x9b?") == 0) {
      p = at + 2;
    } else {
      continue;
    }
    bool sixel = false;
    int parameter = 0;
    bool digits = false;
    for (; p < bytes.size(); ++p) {
      const char c = bytes[p];
      if (c >= '0' && c <= '9') {
        parameter = std::min(parameter * 10 + (c - '0'), 10000);
        digits = true;
      } else if (c == ';' || c == 'c') {
        if (digits && parameter == kSixelAttribute) sixel = true;
        parameter = 0;
        digits = false;
        if (c == 'c') return sixel;
      } else {
        break;  // not a device attributes reply; look further on
      }
    }
    if (p == bytes.size()) return std::nullopt;  // the reply is still arriving
  }
  return std::nullopt;
}

bool ask_for_sixel(int in_fd, int out_fd, std::chrono::milliseconds wait) {
  if (!write_all(out_fd, kAskDeviceAttributes)) return false;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string reply;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{in_fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || (p.revents & POLLIN) == 0) return false;
    char buf[256];
    const ssize_t got = ::read(in_fd, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    reply.append(buf, static_cast<std::size_t>(got));
    if (const std::optional<bool> answer = sixel_in_device_attributes(reply)) return *answer;
  }
}

std::unique_ptr<Console> with_sixel_pictures(std::unique_ptr<TerminalConsole> console, int in_fd,
                                             int out_fd) {
  return std::make_unique<SixelConsole>(std::move(console), in_fd, out_fd);
}

}  // namespace platform
