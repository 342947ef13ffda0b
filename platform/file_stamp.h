// What identifies one version of a file: the entry it is (device and inode), its size and
// the time of its last change. A program that keeps a file's contents in memory compares
// the stamp it read with the stamp of now to learn that another program replaced the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified_seconds = 0, modified_nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
  bool same_entry(const FileStamp& o) const { return device == o.device && inode == o.inode; }
};

// The stamp of the file the name resolves to (ignoring case, as every name does); nothing
// when there is no such file.
[[nodiscard]] std::optional<FileStamp> file_stamp(std::string_view name);
// The stamp of the file open under fd, whatever name it has now; nothing when it cannot be
// asked.
[[nodiscard]] std::optional<FileStamp> open_file_stamp(int fd);

}  // namespace platform
