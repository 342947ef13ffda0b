// The invoice archive of the older record format, without the time of supply and the
// order number, is written anew in today's format before it is opened: every record kept,
// the new fields blank. The new file is written under a temporary name, committed and
// renamed over the old one, so a program killed at any moment leaves the old file or the
// new one, whole; a box names the file while it runs.
#pragma once

#include <string>
#include <string_view>

#include "runtime/long_text.h"

namespace app {

// The archive as today's program creates it.
struct ArchiveFormat {
  std::string_view name;
  std::string_view description;
  std::string_view keys;
  const runtime::LongText& fields;  // today's field list
  std::string_view new_field;       // a field the older format lacks
};

// Converts the archive when it exists in the older format. False after a box that says why
// the conversion failed; the old file then stays as it was.
bool convert_older_archive(const ArchiveFormat& format);

// The name the converted file is written under until it is complete.
std::string temporary_archive_name(std::string_view name);

}  // namespace app
