#include "recfiles/drive.h"

#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "runtime/text.h"

namespace recfiles {

SpaceCheck check_free_space(std::string_view file_name, std::int64_t size) {
  std::string_view dir;
  const std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) dir = file_name.substr(0, slash + 1);
  if (file_name.size() >= 2 && file_name[1] == ':') {
    if (runtime::upper_char(file_name[0]) != 'C') return SpaceCheck::kInvalidDrive;
    // "C:" is the current drive: what follows the colon is relative to it.
    if (dir.size() >= 2) dir.remove_prefix(2);
  }
  std::optional<std::uint64_t> free = platform::free_space(dir);
  if (!free && !dir.empty()) free = platform::free_space("");
  if (!free) return SpaceCheck::kInvalidDrive;
  return *free < static_cast<std::uint64_t>(size) ? SpaceCheck::kTooLittle : SpaceCheck::kEnough;
}

}  // namespace recfiles
