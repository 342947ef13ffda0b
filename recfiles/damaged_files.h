// Record files and block files found damaged under their own name. Such a file is never
// removed or emptied: it is kept beside it as "<name>.X01", "<name>.X02" ... before the
// program writes anything to that name.
#pragma once

#include <string>
#include <string_view>

namespace recfiles {

// Whether the error of INIT_EXISTING (or BRAM_INIT_EXISTING) means that the file's header
// does not read: no header of the kind, cut short, numbers or descriptors that break the
// format. A definition that differs from the program's, a file held by another program or
// a lack of memory is no damage of the file.
bool header_unreadable(int error_code);

// The status byte of a record file, or 0 when the file is too short to hold one.
char status_byte(std::string_view file_name);

// Keeps the file as the first free "<name>.Xnn" (01 to 99) and gives that name in kept_as:
// by renaming it (the name is free afterwards) or by a copy (the file stays). 0 or the DOS
// error number; nothing is changed on failure.
int rename_aside(std::string_view file_name, std::string& kept_as);
int copy_aside(std::string_view file_name, std::string& kept_as);

// Sets the status byte of a record file to "N", so that the next open rebuilds its tables
// from its records; 0 or the DOS error number.
int mark_for_reorganisation(std::string_view file_name);

}  // namespace recfiles
