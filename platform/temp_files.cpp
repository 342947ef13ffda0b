#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

int sync_path(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (fsync(fd) != 0 && errno != EINVAL) err = errno;  // EINVAL: nothing to write out
  ::close(fd);
  return err;
}

}  // namespace

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

std::string base_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool owner_gone(std::string_view pid_digits) {
  if (pid_digits.empty() || pid_digits.size() > 7 ||
      pid_digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  long pid = 0;
  for (char c : pid_digits) pid = pid * 10 + (c - '0');
  if (pid <= 0 || pid > 4194304) return false;
  if (pid == getpid()) return true;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int create_temp_beside(std::string_view beside, std::string_view prefix, std::string_view suffix,
                       std::string& path, int& fd) {
  std::string pattern = directory_of(beside);
  pattern += "/.";
  pattern += prefix;
  pattern += std::to_string(getpid());
  pattern += "-XXXXXX";
  pattern += suffix;
  fd = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    path.clear();
    return err;
  }
  path = pattern;
  return 0;
}

int commit_temp_as(const std::string& temp_path, const std::string& target) {
  if (const int err = sync_path(temp_path, O_RDONLY); err != 0) return err;
  if (::rename(temp_path.c_str(), target.c_str()) != 0) return errno;
  return sync_directory(directory_of(target));
}

int sync_directory(const std::string& dir) { return sync_path(dir, O_RDONLY | O_DIRECTORY); }

int set_default_mode(int fd) {
  // umask can only be read by setting it: set it back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
}

void remove_stale_temps(const std::string& dir, std::string_view prefix) {
  const std::string start = "." + std::string(prefix);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (!n.starts_with(start)) continue;
    const std::string_view rest = n.substr(start.size());
    const std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos && owner_gone(rest.substr(0, dash)))
      unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

bool remove_temp(const std::string& path) {
  return path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

long long plain_file_size(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace platform
