/*
 * Recognises damaged record files and keeps them under a free side name, or marks them for a
 * rebuild. The error code of a failed definition tells whether the header is unreadable, and the
 * status byte can be read without opening the file as a record file. Renaming and copying share
 * one search for a free name and differ only in the step that claims it.
 */
#include "recfiles/damaged_files.h"

#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "recfiles/xsam.h"
#include "recfiles/xsam_format.h"
#include "runtime/files.h"

namespace recfiles {

namespace {

constexpr int kMostCopies = 99;

// Pads the number to two digits: 7 gives "P.DAT.X07", 12 gives "P.DAT.X12".
std::string aside_name(std::string_view file_name, int n) {
  return std::string(file_name) + ".X" + (n < 10 ? "0" : "") + std::to_string(n);
}

// Tries the names "<name>.X01" ... in turn with keep (0, or 80 when the name is taken).
template <class Keep>
int keep_aside(std::string_view file_name, std::string& kept_as, Keep keep) {
  for (int n = 1; n <= kMostCopies; ++n) {
    const std::string name = aside_name(file_name, n);
    if (runtime::FILE_EXISTS(name)) continue;
    const int e = keep(name);
    // The name can be taken between the test above and keep, so 80 moves on to the next number;
    // any other error ends the search.
    if (e == platform::kDosFileExists) continue;
    if (e == 0) kept_as = name;
    return e;
  }
  // All 99 names are taken.
  return platform::kDosFileExists;
}

}  // namespace

bool header_unreadable(int error_code) {
  namespace e = xsam_error;
  switch (error_code) {
    case e::kNotXsam:
    case e::kRead:
    case e::kTooManyRecords:
    case e::kBadStructure:
    case e::kBadLayout:
      return true;
    default:
      return false;
  }
}

char status_byte(std::string_view file_name) {
  std::string bytes;
  const auto wanted = static_cast<std::size_t>(kStatusOffset) + 1;
  // A failed read also gives 0, not just a short file.
  if (!platform::read_file_prefix(file_name, wanted, bytes) || bytes.size() < wanted) return 0;
  return bytes.back();
}

int rename_aside(std::string_view file_name, std::string& kept_as) {
  // Held meanwhile, so that no other program has the file open when it changes its name.
  int fd = -1;
  if (const int e = platform::shared_open(file_name, platform::ShareMode::kExclusive, fd); e != 0)
    return e;
  const int result = keep_aside(file_name, kept_as, [&](const std::string& name) {
    // Refuses a name that exists with 80, which sends keep_aside to the next one.
    return platform::shared_publish(file_name, name);
  });
  platform::shared_close(fd);
  return result;
}

int copy_aside(std::string_view file_name, std::string& kept_as) {
  return keep_aside(file_name, kept_as, [&](const std::string& name) {
    return platform::copy_to_new_file(file_name, name);
  });
}

int mark_for_reorganisation(std::string_view file_name) {
  int fd = -1;
  if (const int e = platform::shared_open(file_name, platform::ShareMode::kExclusive, fd); e != 0)
    return e;
  const char status = kStatusChanging;
  const platform::Transfer t = platform::shared_write_at(fd, kStatusOffset, &status, 1);
  // A write that reports no error but did not transfer the byte counts as a write fault.
  int result = t.error != 0 ? t.error : (t.done == 1 ? 0 : platform::kDosWriteFault);
  if (result == 0) result = platform::shared_commit(fd);
  // Closes even after a failure, but an earlier error takes precedence over that of the close.
  if (const int e = platform::shared_close(fd); e != 0 && result == 0) result = e;
  return result;
}

}  // namespace recfiles
