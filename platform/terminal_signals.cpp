#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

// Every signal whose default action ends the process is caught (SIGKILL and SIGSTOP cannot
// be): the end signals end the program in order, the crash signals give the terminal back
// and then take their default action. SIGXFSZ is ignored, so that a write beyond the
// file-size limit fails and takes the normal error path.
constexpr int kEndSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGPIPE, SIGALRM, SIGUSR1,
                               SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU};
constexpr std::size_t kRestoreCapacity = 256;

// Everything a handler touches. It has to be reachable from a signal handler, so it cannot
// live in the console object; TerminalSignals fills it on taking the signals and clears it
// on release, so nothing of one console survives into the next.
struct SignalState {
  std::atomic<bool> held{false};
  volatile sig_atomic_t end_requested = 0;
  volatile sig_atomic_t resized = 0;
  int wake_read = -1;
  volatile sig_atomic_t wake_write = -1;

  volatile sig_atomic_t in_fd = -1;
  volatile sig_atomic_t have_modes = 0;
  termios modes{};
  volatile sig_atomic_t out_fd = -1;
  char restore_bytes[kRestoreCapacity]{};
  volatile sig_atomic_t restore_length = 0;

  struct sigaction previous_end[std::size(kEndSignals)]{};
  struct sigaction previous_winch{};
  struct sigaction previous_file_size{};
  struct sigaction previous_crash[std::size(kCrashSignals)]{};
};

SignalState g_signals;

void wake() {
  const int fd = g_signals.wake_write;
  if (fd >= 0) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);  // a full pipe is awake anyway
  }
}

void on_end(int) {
  const int saved = errno;
  g_signals.end_requested = 1;
  wake();
  errno = saved;
}

void on_winch(int) {
  const int saved = errno;
  g_signals.resized = 1;
  wake();
  errno = saved;
}

void on_crash(int sig) {
  if (g_signals.out_fd >= 0 && g_signals.restore_length > 0) {
    const char* p = g_signals.restore_bytes;
    std::size_t left = static_cast<std::size_t>(g_signals.restore_length);
    while (left > 0) {
      const ssize_t n = ::write(g_signals.out_fd, p, left);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (g_signals.have_modes) ::tcsetattr(g_signals.in_fd, TCSANOW, &g_signals.modes);
  // Back to what the process had before (the default action, or a sanitizer's report), and
  // let the signal take it: pending now, delivered when this handler returns.
  struct sigaction next{};
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == sig) next = g_signals.previous_crash[i];
  if (!(next.sa_flags & SA_SIGINFO) && next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
  ::sigaction(sig, &next, nullptr);
  ::raise(sig);
}

// The pipe through which a handler wakes the key wait.
bool open_wake_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  g_signals.wake_read = ends[0];
  g_signals.wake_write = ends[1];
  return true;
}

void catch_signal(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, previous);
}

}  // namespace

TerminalSignals::TerminalSignals(bool take) {
  if (!take) return;
  bool expected = false;
  if (!g_signals.held.compare_exchange_strong(expected, true)) return;
  if (!open_wake_pipe()) {
    g_signals.held = false;
    return;
  }
  held_ = true;
  g_signals.end_requested = 0;
  g_signals.resized = 0;
  g_signals.restore_length = 0;
  g_signals.have_modes = 0;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    catch_signal(kEndSignals[i], on_end, SA_RESTART, &g_signals.previous_end[i]);
  catch_signal(SIGWINCH, on_winch, SA_RESTART, &g_signals.previous_winch);
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &g_signals.previous_file_size);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    catch_signal(kCrashSignals[i], on_crash, 0, &g_signals.previous_crash[i]);
}

TerminalSignals::~TerminalSignals() { release(); }

void TerminalSignals::release() {
  if (!held_) return;
  held_ = false;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    ::sigaction(kCrashSignals[i], &g_signals.previous_crash[i], nullptr);
  ::sigaction(SIGWINCH, &g_signals.previous_winch, nullptr);
  ::sigaction(SIGXFSZ, &g_signals.previous_file_size, nullptr);
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    ::sigaction(kEndSignals[i], &g_signals.previous_end[i], nullptr);
  const int w = g_signals.wake_write;
  g_signals.wake_write = -1;
  ::close(w);
  ::close(g_signals.wake_read);
  g_signals.wake_read = -1;
  g_signals.restore_length = 0;
  g_signals.have_modes = 0;
  g_signals.out_fd = -1;
  g_signals.in_fd = -1;
  g_signals.held = false;
}

int TerminalSignals::wake_fd() const { return held_ ? g_signals.wake_read : -1; }

void TerminalSignals::drain() const {
  if (!held_) return;
  char buf[64];
  while (::read(g_signals.wake_read, buf, sizeof buf) > 0) {
  }
}

bool TerminalSignals::end_requested() const { return held_ && g_signals.end_requested != 0; }

bool TerminalSignals::take_resize() {
  if (!held_ || g_signals.resized == 0) return false;
  g_signals.resized = 0;
  return true;
}

void TerminalSignals::set_crash_restore(int in_fd, const termios* saved, int out_fd,
                                        std::string_view bytes) {
  if (!held_) return;
  // Switched off while the fields change, so a crash meanwhile sees either old or nothing.
  g_signals.restore_length = 0;
  g_signals.have_modes = 0;
  if (bytes.size() > kRestoreCapacity) bytes = bytes.substr(0, kRestoreCapacity);
  if (!bytes.empty()) std::memcpy(g_signals.restore_bytes, bytes.data(), bytes.size());
  g_signals.out_fd = out_fd;
  g_signals.in_fd = in_fd;
  if (saved != nullptr) {
    g_signals.modes = *saved;
    g_signals.have_modes = 1;
  }
  g_signals.restore_length = static_cast<sig_atomic_t>(bytes.size());
}

}  // namespace platform
