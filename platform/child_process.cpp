#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Signals whose disposition the child gets back: the program ignores SIGPIPE (libcups
// does) and catches the end signals for the terminal, neither of which the child may keep.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGWINCH};

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = posix_spawnattr_init(&attr_) == 0 && ok_;
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool prepare(const std::string& directory) {
    if (!ok_) return false;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : kDefaultSignals) sigaddset(&defaults, s);
    return posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_adddup2(&actions_, 1, 2) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
           (directory.empty() ||
            posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str()) == 0) &&
           posix_spawnattr_setpgroup(&attr_, 0) == 0 && posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
           posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETSIGDEF) == 0;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attr_{};
  bool ok_ = false;
};

ChildResult finished(int status) {
  if (WIFEXITED(status)) return {ChildResult::Outcome::kExited, WEXITSTATUS(status)};
  return {ChildResult::Outcome::kSignalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace

ChildResult run_child_process(const std::vector<std::string>& argv, const std::string& directory,
                              std::chrono::milliseconds time_limit) {
  if (argv.empty()) return {ChildResult::Outcome::kNotFound, ENOENT};
  if (!directory.empty() && !is_directory(directory))
    return {ChildResult::Outcome::kNotStarted, ENOENT};
  SpawnSetup setup;
  if (!setup.prepare(directory)) return {ChildResult::Outcome::kNotStarted, ENOMEM};

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int err = posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
  if (err != 0) {
    const bool missing = err == ENOENT || err == EACCES || err == ENOEXEC || err == ENOTDIR;
    return {missing ? ChildResult::Outcome::kNotFound : ChildResult::Outcome::kNotStarted, err};
  }

  // Waited for without a SIGCHLD handler: on a descriptor of the process, which becomes
  // readable the moment it ends, or (where the system has none) polled in short steps.
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  std::chrono::milliseconds step{1};
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      if (pidfd >= 0) close(pidfd);
      if (done == pid) return finished(status);
      return {ChildResult::Outcome::kNotStarted, errno};
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    if (pidfd >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    } else {
      std::this_thread::sleep_for(step);
      step = std::min(step * 2, std::chrono::milliseconds(20));
    }
  }
  if (pidfd >= 0) close(pidfd);
  // The program and whatever it started.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {ChildResult::Outcome::kTimedOut, 0};
}

}  // namespace platform
