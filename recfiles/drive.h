// The drive and free-space test before a file is created.
#pragma once

#include <cstdint>
#include <string_view>

namespace recfiles {

enum class SpaceCheck { kEnough, kTooLittle, kInvalidDrive };

// A name whose second character is ":" names a drive by its first letter; only the
// current drive (C) exists. The free space is that of the directory the file goes to.
SpaceCheck check_free_space(std::string_view file_name, std::int64_t size);

}  // namespace recfiles
