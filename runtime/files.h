// File tests by name; names may hold "*" and "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

bool FILE_EXISTS(std::string_view name);
std::int32_t FILE_SIZE(std::string_view name);
// name becomes the name (without path) of the first match, or empty.
void FIND_FILE(std::string& name);

}  // namespace runtime
