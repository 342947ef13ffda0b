#include "recfiles/creation_files.h"

#include "platform/dos_files.h"
#include "platform/shared_files.h"

namespace recfiles {

std::string creation_name(std::string_view file_name) {
  const std::size_t slash = file_name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(file_name.substr(0, base)) + "." + std::string(file_name.substr(base)) + ".neu";
}

int create_temporary_file(std::string_view name, int& handle) {
  int fd = -1;
  int error = platform::shared_create_new(name, fd);
  if (error == platform::kDosFileExists) {
    // What a cut-off run left (a link goes as a link); refused while another program holds it.
    error = platform::shared_delete(name);
    if (error == 0) error = platform::shared_create_new(name, fd);
  }
  handle = error == 0 ? fd : 0;
  return error;
}

int create_under_creation_name(std::string_view file_name, int& handle) {
  return create_temporary_file(creation_name(file_name), handle);
}

int publish_creation(std::string_view file_name) {
  return platform::shared_publish(creation_name(file_name), file_name);
}

void remove_creation_leftover(std::string_view file_name) {
  // Refused while another open holds it: that creation is still going on.
  (void)platform::shared_delete(creation_name(file_name));
}

}  // namespace recfiles
