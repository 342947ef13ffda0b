#include "runtime/files.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/dos_files.h"

namespace runtime {

namespace {

// The first directory entry matching name. Without wildcards an entry spelt exactly as
// name wins over one that differs only in case, so the answer does not depend on the
// order of the directory.
std::optional<platform::DirEntry> first_match(std::string_view name) {
  std::vector<platform::DirEntry> entries = platform::find_entries(name);
  if (entries.empty()) return std::nullopt;
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.find_first_of("*?") == std::string_view::npos) {
    for (auto& e : entries)
      if (e.name == last) return std::move(e);
  }
  return std::move(entries.front());
}

}  // namespace

bool FILE_EXISTS(std::string_view name) { return !platform::find_entries(name).empty(); }

std::int32_t FILE_SIZE(std::string_view name) {
  const auto e = first_match(name);
  if (!e || e->directory) return 0;
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(e->size, std::numeric_limits<std::int32_t>::max()));
}

void FIND_FILE(std::string& name) {
  const auto e = first_match(name);
  name = e ? e->name : std::string();
}

}  // namespace runtime
