// Reading and writing the channel and job files: a fixed header, then fixed records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "print/record_fields.h"

namespace print {

// Reads name; true when it starts with header and the records that follow parse with
// read_records over exactly record_bytes bytes (a longer file is read no further).
bool read_table_file(const std::string& name, std::string_view header, std::size_t record_bytes,
                     const std::function<bool(FieldReader&)>& read_records);

// Writes header + records; 0 or -1.
std::int16_t write_table_file(const std::string& name, std::string_view header,
                              const std::string& records);

}  // namespace print
