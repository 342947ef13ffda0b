// Files as the programs see them: names resolve case-insensitively as on DOS, "*" and "?"
// match DOS-style, "NUL" is the null device.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_errors.h"

namespace platform {

// True for "NUL", "nul:", "NUL.TXT" ... (any case, with or without ":" or an extension).
[[nodiscard]] bool is_null_device(std::string_view name);

// The path of the existing directory entry that matches name ignoring case (an exact match
// first), each directory part resolved the same way; name as written when none exists.
[[nodiscard]] std::string resolve_name(std::string_view name);

// DOS-style match of one file name against a pattern, ignoring case: name and extension
// (after the last ".") are matched separately; "*" matches the rest of its part (what
// follows it in that part is ignored), "?" one character or none at the end of a part;
// "*.*" matches every name. A pattern without "." that holds a "*" stands for the pattern
// with ".*" ("*" matches every name, "HC*" every name starting with "HC"); without a "*"
// it matches only names without extension ("README" is "README.").
bool wildcard_match(std::string_view pattern, std::string_view file_name);

struct DirEntry {
  std::string name;  // without the directory part
  std::uint64_t size = 0;
  std::time_t modified = 0;
  bool directory = false;
  bool hidden = false;  // a name starting with "." counts as hidden, as do unreadable entries
  bool regular = false;  // a plain file: not a directory, device, pipe or socket
};

// The broken-down local time of a time stamp.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime local_time(std::time_t t);

// Entries of the directory of pattern (the current directory when it has no "/") whose
// names match its last part, in directory order; "." and ".." are never listed.
std::vector<DirEntry> find_entries(std::string_view pattern);

// Free bytes on the file system holding dir ("" is the current directory).
[[nodiscard]] std::optional<std::uint64_t> free_space(std::string_view dir);

// What a name stands for, without following a link, as far as writing to it goes.
enum class EntryKind { kMissing, kPlainFile, kLink, kDirectory, kOther };
struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;
  bool writable = false;  // this process may write it (a missing name: its directory)
  std::uint64_t size = 0;
};
[[nodiscard]] EntryInfo entry_info(std::string_view name);

// Reads at most max_bytes from the start of a file; false when it cannot be opened or read.
[[nodiscard]] bool read_file_prefix(std::string_view name, std::size_t max_bytes, std::string& out);
// As read_file_prefix for a plain file that is no link (a file to be copied), with its
// permission bits; false for a link, a device or a directory.
[[nodiscard]] bool read_plain_file_prefix(std::string_view name, std::size_t max_bytes,
                                          std::string& out, unsigned& mode);

// Creates or replaces a file with bytes (NUL writes nothing): the bytes go to a hidden
// temporary file in the same directory, which is committed and renamed over the name, and
// the directory is committed. On any failure the old file is untouched and the temporary
// file is gone, so a crash or a full disk leaves the old file or the new one, never a cut
// one. A link of that name is neither written through nor replaced (5). The new file gets
// mode when given, else the permissions of the file it replaces. What earlier saves of the
// name that were cut off left behind goes first. 0 or the DOS error number
// (dos_error_number of the failing call, as written).
[[nodiscard]] int write_whole_file(std::string_view name, std::string_view bytes,
                                   std::optional<unsigned> mode = std::nullopt);

// Removes what whole-file saves of any name in dir left when they were cut off (by a kill
// or a crash): their temporary files, where the process that made them is gone.
void remove_stale_saves(const std::string& dir);

// Appends one line (bytes ending in LF) to a text file that grows by lines (a journal) in a
// single write, creating the file when missing. A link, or anything but a plain file, is
// refused (5) and never written through. With an end mark (Ctrl-Z for DOS text), that mark
// as the file's very last byte is cut away; anywhere else it is part of a line. A file
// whose last byte (then) is not LF ends in a write that was cut off: that tail after the
// last LF is cut away, so the new line never joins it. No complete line is ever removed.
// A write that stops short (a full disk) is taken back. 0 or the DOS error number.
[[nodiscard]] int append_line(std::string_view name, std::string_view line,
                              std::optional<char> end_mark = std::nullopt);

// Makes sure a directory of that name exists in the current directory (found in any case
// or created); 0 or the DOS error number. Any other kind of entry of that name is refused.
[[nodiscard]] int make_directory(std::string_view name);

}  // namespace platform
