// Test support for printing through CUPS: a private scheduler (cupsd) in a temporary
// directory, listening only on a Unix socket, with queues whose backend copies every job to
// a file; and a scoped environment variable. Include only from tests.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::testing {

// Sets (or, with nullptr, removes) an environment variable while the object lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      setenv(name_.c_str(), previous_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A program found in PATH or in the usual system folders; empty when there is none.
inline std::string find_program(const std::string& name) {
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream in(path);
    for (std::string d; std::getline(in, d, ':');)
      if (!d.empty()) dirs.push_back(d);
  }
  for (const char* d : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) dirs.emplace_back(d);
  for (const std::string& d : dirs) {
    const std::string candidate = d + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Starts a program with its arguments (no shell), output appended to log. Its pid or -1.
// With tied_to_test the program is killed when the test process ends, also by a crash.
inline pid_t spawn_program(const std::vector<std::string>& argv, const std::string& log,
                           bool tied_to_test = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  if (tied_to_test && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)) _exit(127);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
  execve(args[0], args.data(), environ);
  _exit(127);
}

// Runs a program to its end; its exit status, or -1 when it could not run.
inline int run_program(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = spawn_program(argv, log);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool can_connect(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A Unix socket in a temporary directory where no scheduler works: without `listening`
// every connection is refused; with it, connections wait in the backlog and are never
// answered, like a scheduler that hangs.
class DeadSocket {
 public:
  explicit DeadSocket(bool listening) {
    std::string pattern = "/tmp/korvalis-nocups-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/cups.sock";
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && listen(fd_, 16) != 0))
      throw std::runtime_error("socket for the test failed");
    if (!listening) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~DeadSocket() {
    if (fd_ >= 0) close(fd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  DeadSocket(const DeadSocket&) = delete;
  DeadSocket& operator=(const DeadSocket&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
  int fd_ = -1;
};

// One job as the test backend received it.
struct PrintedJob {
  int id = 0;
  std::string title;
  std::string bytes;
  std::string format;  // the document format the scheduler gave the backend
};

// A cupsd of the test's own: configuration, state, spool, cache and logs in a temporary
// directory, a Unix socket as its only listener, no browsing. ServerBin holds the test's
// backend "korvtest" (mode 0700: run as root, so that it may write into the directory);
// the other ServerBin folders point to the system's. A queue added with add_queue prints
// each job to out/<queue>.<job id> (the title beside it in .title), written under another
// name first and then renamed, so that a file that exists is complete; the document
// format (CONTENT_TYPE) in .type beside it.
class PrivateCupsServer {
 public:
  static bool installed() { return !find_program("cupsd").empty(); }

  PrivateCupsServer() {
    std::string pattern = "/tmp/korvalis-cups-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);
    for (const char* d :
         {"conf", "state", "spool", "cache", "log", "tmp", "bin", "bin/backend", "out"})
      std::filesystem::create_directories(dir_ / d);
    for (const char* d : {"filter", "cgi-bin", "daemon", "driver", "monitor", "notifier"}) {
      const std::filesystem::path system = std::filesystem::path("/usr/lib/cups") / d;
      if (std::filesystem::exists(system))
        std::filesystem::create_directory_symlink(system, dir_ / "bin" / d);
    }
    socket_ = (dir_ / "cups.sock").string();
    write_configuration();
    write_backend();
    try {
      start();
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      throw;
    }
  }

  ~PrivateCupsServer() {
    stop(true);  // the jobs are all printed or of no interest by now
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  // Starts cupsd (again, after stop: with the queues it had) and waits until it answers.
  void start() {
    if (pid_ > 0) return;
    const std::string cupsd = find_program("cupsd");
    pid_ = spawn_program({cupsd, "-f", "-c", (dir_ / "conf/cupsd.conf").string(), "-s",
                          (dir_ / "conf/cups-files.conf").string()},
                         log(), true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && !can_connect(socket_)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > until) {
        stop();
        throw std::runtime_error("cupsd did not start:\n" + logs());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ < 0) throw std::runtime_error("cupsd could not be started");
  }

  const std::string& socket() const { return socket_; }
  const std::filesystem::path& dir() const { return dir_; }

  // A raw queue (no PPD) that is enabled and accepts jobs.
  bool add_queue(const std::string& name) {
    return admin({"lpadmin", "-h", socket_, "-p", name, "-v",
                  "korvtest:" + (dir_ / "out" / name).string(), "-E"});
  }
  bool remove_queue(const std::string& name) {
    return admin({"lpadmin", "-h", socket_, "-x", name});
  }
  bool set_default(const std::string& name) {
    return admin({"lpadmin", "-h", socket_, "-d", name});
  }
  bool reject(const std::string& name) { return admin({"cupsreject", "-h", socket_, name}); }
  bool accept(const std::string& name) { return admin({"cupsaccept", "-h", socket_, name}); }
  bool disable(const std::string& name) { return admin({"cupsdisable", "-h", socket_, name}); }
  bool enable(const std::string& name) { return admin({"cupsenable", "-h", socket_, name}); }

  // The jobs the queue printed so far, by job id; waits up to `wait` until there are at
  // least `count` of them.
  std::vector<PrintedJob> printed(const std::string& queue, std::size_t count,
                                  std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      std::vector<PrintedJob> jobs = collect(queue);
      if (jobs.size() >= count || std::chrono::steady_clock::now() > until) return jobs;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The scheduler's logs, for failure messages.
  std::string logs() const { return read_file(log()) + read_file(dir_ / "log/error_log"); }

  // Ends cupsd: in order, or abruptly as in a crash (which also spares the second an
  // orderly end can take while a client is in the middle of a request).
  void stop(bool abruptly = false) {
    if (pid_ <= 0) return;
    kill(pid_, abruptly ? SIGKILL : SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

 private:
  std::string log() const { return (dir_ / "log/tools.log").string(); }

  bool admin(std::vector<std::string> argv) {
    argv[0] = find_program(argv[0]);
    return !argv[0].empty() && run_program(argv, log()) == 0;
  }

  std::vector<PrintedJob> collect(const std::string& queue) const {
    std::vector<PrintedJob> jobs;
    const std::string prefix = queue + ".";
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const std::string id = name.substr(prefix.size());
      if (id.empty() ||
          !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      jobs.push_back({std::stoi(id), read_file(e.path().string() + ".title"), read_file(e.path()),
                      read_file(e.path().string() + ".type")});
    }
    std::sort(jobs.begin(), jobs.end(),
              [](const PrintedJob& a, const PrintedJob& b) { return a.id < b.id; });
    return jobs;
  }

  void write_configuration() {
    std::string user_name = "lp", group_name = "lp";
    if (geteuid() != 0) {
      // Without root cupsd cannot change users: it runs everything as the caller.
      if (const struct passwd* pw = getpwuid(geteuid())) user_name = pw->pw_name;
      if (const struct group* gr = getgrgid(getegid())) group_name = gr->gr_name;
    }
    const std::string d = dir_.string();
    std::ofstream(dir_ / "conf/cups-files.conf")
        << "User " << user_name << "\nGroup " << group_name << "\nServerRoot " << d << "/conf\n"
        << "StateDir " << d << "/state\nRequestRoot " << d << "/spool\nCacheDir " << d
        << "/cache\nTempDir " << d << "/tmp\nServerBin " << d << "/bin\nErrorLog " << d
        << "/log/error_log\nAccessLog " << d << "/log/access_log\nPageLog " << d
        << "/log/page_log\nPrintcap " << d << "/state/printcap\n";
    std::ofstream(dir_ / "conf/cupsd.conf")
        << "Listen " << socket_ << "\n"
        << "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        // Queues are saved at once, so that they survive a crash of the scheduler.
        << "DirtyCleanInterval 0\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  }

  void write_backend() {
    const std::filesystem::path backend = dir_ / "bin/backend/korvtest";
    // Called with no arguments, a backend lists the devices it offers. For a job it gets
    // id, user, title, copies, options and, for a raw queue, the spool file.
    std::ofstream(backend)
        << "#!/bin/sh\n"
        << "if [ $# -eq 0 ]; then echo 'direct korvtest \"Unknown\" \"Test\"'; exit 0; fi\n"
        << "out=\"${DEVICE_URI#korvtest:}\"\n"
        << "printf '%s' \"$3\" > \"$out.$1.title\"\n"
        << "printf '%s' \"$CONTENT_TYPE\" > \"$out.$1.type\"\n"
        << "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.$1.part\"; else cat > \"$out.$1.part\"; fi\n"
        << "mv \"$out.$1.part\" \"$out.$1\"\n";
    chmod(backend.c_str(), 0700);
  }

  std::filesystem::path dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace platform::testing
