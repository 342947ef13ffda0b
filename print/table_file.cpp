#include "print/table_file.h"

#include "platform/dos_files.h"

namespace print {

bool read_table_file(const std::string& name, std::string_view header, std::size_t record_bytes,
                     const std::function<bool(FieldReader&)>& read_records) {
  std::string bytes;
  if (!platform::read_file_prefix(name, header.size() + record_bytes, bytes)) return false;
  if (bytes.size() < header.size() || std::string_view(bytes).substr(0, header.size()) != header)
    return false;
  if (bytes.size() != header.size() + record_bytes) return false;
  FieldReader r(std::string_view(bytes).substr(header.size()));
  return read_records(r) && r.ok();
}

std::int16_t write_table_file(const std::string& name, std::string_view header,
                              const std::string& records) {
  return platform::write_whole_file(name, std::string(header) + records) == 0 ? 0 : -1;
}

}  // namespace print
