// DOS error numbers for failed system calls, as the fatal-error screen and the file
// operations report them.
#pragma once

namespace platform {

// The DOS error number for an errno value (ENOENT 2, ENOTDIR 3, EMFILE/ENFILE 4,
// EACCES/EPERM 5, EBADF 6, ENOSPC 101, EROFS 150, ENOMEM 203); any other error is a read
// fault (100) or a write fault (101) by direction.
[[nodiscard]] int dos_error_number(int errno_value, bool writing);

}  // namespace platform
