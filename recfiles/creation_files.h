// Record files and block files come into being under a name of their own and get their
// real name only when they are complete, so that a creation cut off by a crash or a kill
// never leaves a file that every later start would refuse.
#pragma once

#include <string>
#include <string_view>

namespace recfiles {

// The name a file is created under: a hidden name beside it (".2_RNG.DAT.neu").
std::string creation_name(std::string_view file_name);

// Creates the file under its creation name, held exclusively (a link of that name is
// refused); 0 or the DOS error number.
int create_under_creation_name(std::string_view file_name, int& handle);

// Gives the complete, committed file its name while its handle still holds it: 0, or 80
// when a file of that name appeared meanwhile (another program created it first), or
// another DOS error number.
int publish_creation(std::string_view file_name);

// Removes what a creation cut off left under the creation name of file_name; a creation
// going on in another program holds its file and keeps it.
void remove_creation_leftover(std::string_view file_name);

// Whether an existing file never finished its creation and holds no records: 0 bytes, or
// (for a record file, with_status) the status "X" of a file still being created. Such a
// file counts as not there. A file that cannot be read is not judged.
bool creation_abandoned(std::string_view file_name, bool with_status);

}  // namespace recfiles
