// A pseudo-terminal for tests and benchmarks of the terminal console: the console runs on
// the slave side; what it writes is collected from the master side by a reader thread, and
// keys are typed into the master side as a terminal would send them.
//
// Header only, so that only the programs that use it link libutil.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace platform::testing {

class Pty {
 public:
  Pty(int rows, int columns, bool start_reading = true) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (start_reading) start();
  }
  ~Pty() {
    stop();
    if (slave_ >= 0) ::close(slave_);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }

  // Starts collecting the output (for a test that forks first and reads itself, later).
  void start() {
    if (reader_.joinable()) return;
    stop_ = false;
    reader_ = std::thread([this] { read_loop(); });
  }
  void stop() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  // Closes the slave side held here (the console may hold its own copy).
  void close_slave() {
    ::close(slave_);
    slave_ = -1;
  }

  void resize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Types bytes as the terminal sends them for keys.
  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("writing to the pty master failed");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::string output() const {
    std::lock_guard lock(mutex_);
    return output_;
  }
  std::size_t output_size() const {
    std::lock_guard lock(mutex_);
    return output_.size();
  }

  // Waits until the output holds text at or after from.
  bool wait_for(std::string_view text, std::size_t from = 0,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return output_.size() >= from && output_.find(text, from) != std::string::npos;
    });
  }

  // Everything written to the slave side so far has arrived: a marker written behind it
  // has come through (and is taken out again). Returns the output size.
  std::size_t sync() {
    const std::string marker = "\x1b]7777;sync" + std::to_string(++syncs_) + "\x07";
    const std::size_t from = output_size();
    std::string_view rest = marker;
    while (!rest.empty()) {
      const ssize_t n = ::write(slave_, rest.data(), rest.size());
      if (n <= 0) throw std::runtime_error("writing the sync marker failed");
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!wait_for(marker, from)) throw std::runtime_error("pty output did not arrive");
    std::lock_guard lock(mutex_);
    output_.erase(output_.find(marker, from), marker.size());
    return output_.size();
  }

 private:
  void read_loop() {
    char buf[8192];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) continue;
        // EIO: every slave descriptor is closed; the output ends here.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        output_.append(buf, static_cast<std::size_t>(n));
      }
      changed_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  int syncs_ = 0;
};

}  // namespace platform::testing
