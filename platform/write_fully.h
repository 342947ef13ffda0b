// Writing a whole buffer to a descriptor that may take less of it per call.
#pragma once

#include <string_view>

namespace platform {

// Writes all of bytes, going on after a signal and after a partial write; 0, or the errno
// of the write that failed (ENOSPC for one that took nothing, as a full disk does).
[[nodiscard]] int write_fully(int fd, std::string_view bytes);

}  // namespace platform
