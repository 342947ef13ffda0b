#include "platform/temp_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

int create_temp_beside(std::string_view beside, std::string_view prefix, std::string_view suffix,
                       std::string& path, int& fd) {
  std::string pattern = directory_of(beside);
  pattern += "/.";
  pattern += prefix;
  pattern += "XXXXXX";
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

bool remove_temp(const std::string& path) {
  return path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

long long plain_file_size(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace platform
