#include "platform/file_stamp.h"

#include <sys/stat.h>

#include <string>

#include "platform/dos_files.h"

namespace platform {

namespace {

FileStamp stamp_of(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  s.modified_nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return s;
}

}  // namespace

std::optional<FileStamp> file_stamp(std::string_view name) {
  const std::string path = resolve_name(name);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_of(st);
}

std::optional<FileStamp> open_file_stamp(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return stamp_of(st);
}

}  // namespace platform
