// Record files and block files come into being under a name of their own and get their
// real name only when they are complete, so that a creation cut off by a crash or a kill
// never leaves a file that every later start would refuse.
#pragma once

#include <string>
#include <string_view>

namespace recfiles {

// The name a file is created under: a hidden name beside it (".2_RNG.DAT.neu").
std::string creation_name(std::string_view file_name);

// Creates a temporary file of the program (one under creation or growing) under name: a
// new file, held exclusively, never one that exists and never through a link. What a run
// cut off left under the name goes first (a link as a link); a file that another program
// holds is refused (5). 0 or the DOS error number.
[[nodiscard]] int create_temporary_file(std::string_view name, int& handle);

// Creates the file under its creation name as create_temporary_file does; 0 or the DOS
// error number.
[[nodiscard]] int create_under_creation_name(std::string_view file_name, int& handle);

// Gives the complete, committed file its name while its handle still holds it: 0, or 80
// when a file of that name appeared meanwhile (another program created it first), or
// another DOS error number.
[[nodiscard]] int publish_creation(std::string_view file_name);

// Removes what a creation cut off left under the creation name of file_name; a creation
// going on in another program holds its file and keeps it.
void remove_creation_leftover(std::string_view file_name);

}  // namespace recfiles
