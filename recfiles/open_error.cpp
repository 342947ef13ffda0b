#include "recfiles/open_error.h"

#include "platform/shared_files.h"
#include "recfiles/xsam.h"

namespace recfiles {

namespace e = xsam_error;

FileError open_failure(int dos_error, std::string_view file_name) {
  if (dos_error == platform::kDosNoHandles) return {e::kNoHandles, ""};
  if (dos_error == platform::kDosAccessDenied) return {e::kDenied, "READ: " + std::string(file_name)};
  return {e::kRead, ""};
}

FileError create_failure(int dos_error) {
  if (dos_error == platform::kDosNoHandles) return {e::kNoHandles, ""};
  if (dos_error == platform::kDosAccessDenied) return {e::kDenied, ""};
  return {e::kCreate, ""};
}

}  // namespace recfiles
