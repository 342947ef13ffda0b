#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

bool decides_for_program(std::string_view name) {
  return name == "TERM" || name == "COLUMNS" || name == "LINES" || name == "LANG" ||
         name == "LANGUAGE" || name.starts_with("LC_");
}

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string sanitizer_options(const char* variable, const std::string& more) {
  const char* given = std::getenv(variable);
  if (given == nullptr || *given == '\0') return more;
  return std::string(given) + ":" + more;
}

ExitStatus ExitStatus::from_wait(int wait_status) {
  if (WIFEXITED(wait_status)) return {true, WEXITSTATUS(wait_status), 0};
  return {false, 0, WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0};
}

std::string describe(const ExitStatus& status) {
  if (status.exited) return "exit code " + std::to_string(status.code);
  return "killed by signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}

ExecImage::ExecImage(const Launch& launch,
                     const std::vector<std::pair<std::string, std::string>>& base)
    : program_(launch.program) {
  strings_.push_back(launch.program);
  strings_.insert(strings_.end(), launch.arguments.begin(), launch.arguments.end());
  const std::size_t argc = strings_.size();

  std::vector<std::pair<std::string, std::string>> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    const auto eq = entry.find('=');
    if (eq == std::string_view::npos || decides_for_program(entry.substr(0, eq))) continue;
    env.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
  }
  env.emplace_back("LANG", "C.UTF-8");
  auto set = [&env](const std::pair<std::string, std::string>& kv) {
    std::erase_if(env, [&](const auto& old) { return old.first == kv.first; });
    if (!kv.second.empty()) env.push_back(kv);
  };
  for (const auto& kv : base) set(kv);
  for (const auto& kv : launch.environment) set(kv);
  for (const auto& [name, value] : env) strings_.push_back(name + "=" + value);

  for (std::size_t i = 0; i < strings_.size(); ++i) {
    (i < argc ? argv_ : envp_).push_back(strings_[i].data());
  }
  argv_.push_back(nullptr);
  envp_.push_back(nullptr);
}

std::optional<ExitStatus> wait_child(pid_t pid, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    int wait_status = 0;
    const pid_t r = waitpid(pid, &wait_status, WNOHANG);
    if (r == pid) return ExitStatus::from_wait(wait_status);
    if (r < 0 && errno != EINTR) throw std::runtime_error("waitpid: " + std::string(strerror(errno)));
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
}

void kill_and_reap(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int ignored = 0;
  while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
}

PlainRun run_without_terminal(const Launch& launch, const std::filesystem::path& dir,
                              Duration timeout, const std::filesystem::path& input) {
  ExecImage image(launch, {});
  const std::string dir_name = dir.string();
  const std::string input_name = input.string();
  const std::string out_name = (dir / "stdout.txt").string();
  const std::string err_name = (dir / "stderr.txt").string();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork: " + std::string(strerror(errno)));
  if (pid == 0) {
    setpgid(0, 0);
    // No controlling terminal is reachable through the standard descriptors.
    const int in = open(input_name.c_str(), O_RDONLY);
    const int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir_name.c_str()) != 0) {
      _exit(126);
    }
    execve(image.program(), image.argv(), image.envp());
    _exit(127);
  }
  setpgid(pid, pid);
  PlainRun run;
  run.status = wait_child(pid, timeout);
  if (!run.status) kill_and_reap(pid);
  run.out = slurp(out_name);
  run.err = slurp(err_name);
  std::filesystem::remove(out_name);
  std::filesystem::remove(err_name);
  return run;
}

}  // namespace e2e
