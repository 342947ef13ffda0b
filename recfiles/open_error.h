// The record-file error for a DOS error of an open or a creation, shared by the XSAM and
// BRAM objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recfiles {

struct FileError {
  std::int16_t code = 0;
  std::string argument;
};

// An open refused: no handle left, access denied (argument "READ: " + the file name),
// anything else a read error.
FileError open_failure(int dos_error, std::string_view file_name);
// A creation refused: no handle left, access denied, anything else a creation error.
FileError create_failure(int dos_error);

}  // namespace recfiles
