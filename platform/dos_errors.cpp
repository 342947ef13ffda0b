#include "platform/dos_errors.h"

#include <cerrno>

namespace platform {

int dos_error_number(int e, bool writing) {
  switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case EBADF: return 6;
    case ENOSPC: return 101;
    case EROFS: return 150;
    case ENOMEM: return 203;
    default: return writing ? 101 : 100;
  }
}

}  // namespace platform
