// Whether the file under a record file's name is still the one it opened, as it left it.
//
// The sharing modes keep other programs of this system out, but not a copy, a restore or a
// rename done around them (cp, tar, rsync, mv): such a file is no longer what the object's
// tables describe, and writing on would mix the two. The watch remembers which file was
// opened and its size and time of change after every own write; any other file under the
// name, or another size or time, means the file was changed by another program. (A copy of
// the same size made within the same tick of the file system's clock as the program's last
// write would pass; a restore keeps the time of its copy and never does.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_stamp.h"

namespace recfiles {

class FileWatch {
 public:
  // Starts watching the file open under handle by its name.
  void start(int handle, std::string name);
  // The object wrote to the file (or tried to): its size and time are its own.
  void wrote();
  // Whether the name still leads to the file opened, with the size and time last seen.
  bool unchanged();
  // As unchanged(), but looking only when a key was waited for since the last look: while
  // the program runs on, nothing but itself can come between (before a read).
  bool unchanged_since_keys();

 private:
  int handle_ = -1;
  std::string name_;
  std::optional<platform::FileStamp> seen_;
  std::uint64_t key_waits_ = 0;
};

}  // namespace recfiles
