#include "recfiles/creation_files.h"

#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "recfiles/xsam_format.h"

namespace recfiles {

std::string creation_name(std::string_view file_name) {
  const std::size_t slash = file_name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(file_name.substr(0, base)) + "." + std::string(file_name.substr(base)) + ".neu";
}

int create_under_creation_name(std::string_view file_name, int& handle) {
  int fd = -1;
  const int error = platform::shared_create_own(creation_name(file_name), fd);
  handle = error == 0 ? fd : 0;
  return error;
}

int publish_creation(std::string_view file_name) {
  return platform::shared_publish(creation_name(file_name), file_name);
}

void remove_creation_leftover(std::string_view file_name) {
  // Refused while another open holds it: that creation is still going on.
  (void)platform::shared_delete(creation_name(file_name));
}

bool creation_abandoned(std::string_view file_name, bool with_status) {
  std::string bytes;
  const std::size_t wanted = static_cast<std::size_t>(kStatusOffset) + 1;
  if (!platform::read_file_prefix(file_name, wanted, bytes)) return false;
  if (bytes.empty()) return true;
  return with_status && bytes.size() == wanted && bytes.back() == kStatusUnfinished;
}

}  // namespace recfiles
