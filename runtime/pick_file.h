// The file-name check and the file pick list of the setup program.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Removes blanks and keeps a valid DOS 8.3 name; an invalid name becomes empty.
void CHECK_FILE_NAME(std::string& name);
// Lets the user pick a file matching pattern into chosen; returns the status 0 (ENTER), 27
// (ESC) or -1 (none found).
[[nodiscard]] int PICK_FILE(std::string_view pattern, std::string& chosen, std::string_view title);

}  // namespace runtime
