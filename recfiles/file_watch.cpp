#include "recfiles/file_watch.h"

#include <utility>

#include "runtime/context.h"

namespace recfiles {

void FileWatch::start(int handle, std::string name) {
  handle_ = handle;
  name_ = std::move(name);
  key_waits_ = runtime::ctx().rt.key_waits;
  seen_ = platform::open_file_stamp(handle_);
}

void FileWatch::wrote() { seen_ = platform::open_file_stamp(handle_); }

bool FileWatch::unchanged() {
  key_waits_ = runtime::ctx().rt.key_waits;
  const std::optional<platform::FileStamp> now = platform::open_file_stamp(handle_);
  if (!now || now != seen_) return false;
  const std::optional<platform::FileStamp> named = platform::file_stamp(name_);
  return named && named->same_entry(*now);
}

bool FileWatch::unchanged_since_keys() {
  return runtime::ctx().rt.key_waits == key_waits_ || unchanged();
}

}  // namespace recfiles
