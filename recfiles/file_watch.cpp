#include "recfiles/file_watch.h"

#include <utility>

#include "runtime/context.h"

namespace recfiles {

void FileWatch::start(int handle, std::string name) {
  handle_ = handle;
  name_ = std::move(name);
  key_waits_ = runtime::ctx().rt.key_waits;
  if (!platform::identity_of_open_file(handle_, seen_)) seen_ = {};
}

void FileWatch::wrote() {
  if (!platform::identity_of_open_file(handle_, seen_)) seen_ = {};
}

bool FileWatch::unchanged() {
  key_waits_ = runtime::ctx().rt.key_waits;
  platform::FileIdentity now, named;
  return platform::identity_of_open_file(handle_, now) && now == seen_ &&
         platform::identity_of_name(name_, named) && named.same_file(now);
}

bool FileWatch::unchanged_since_keys() {
  return runtime::ctx().rt.key_waits == key_waits_ || unchanged();
}

}  // namespace recfiles
