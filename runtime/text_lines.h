// The lines of the program's small text files (settings, number files): each line ends at
// LF, a CR before it is dropped, a Ctrl-Z ends the file as a DOS editor leaves it, a last
// line without line end counts, and a line keeps at most its first 255 characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

std::vector<std::string> text_file_lines(std::string_view bytes);

}  // namespace runtime
