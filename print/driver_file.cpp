// Loading a driver by name and the driver file (".DTD"): header, 64 slot records of name
// and sequence, 256 character entries; 5919 bytes.
#include <string>

#include "platform/dos_files.h"
#include "print/print.h"
#include "print/record_fields.h"
#include "runtime/files.h"
#include "runtime/text.h"

namespace print {

namespace {

constexpr std::string_view kHeader{"wuka VOXRAN Druckertreiber\x1a" "1.00", 31};
constexpr std::size_t kFileSize =
    kHeader.size() + kSlotCount * (kSlotNameMax + 1 + kSequenceMax + 1) +
    kCharCount * (kSequenceMax + 1);
static_assert(kFileSize == 5919);

constexpr std::string_view kDefaultFile = "DRUCKER.DTD";

// Reads the tables of a driver file into out; false for a wrong header, a short file or a
// length byte beyond its field.
bool parse_driver_file(std::string_view bytes, Driver& out) {
  if (bytes.substr(0, kHeader.size()) != kHeader) return false;
  FieldReader r(bytes.substr(kHeader.size()));
  Driver d;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    d.slot_names[slot] = r.text(kSlotNameMax);
    d.sequences[slot] = r.text(kSequenceMax);
  }
  for (auto& entry : d.characters) entry = r.text(kSequenceMax);
  if (!r.ok()) return false;
  out = std::move(d);
  return true;
}

}  // namespace

std::int16_t DR_TREIBER_LADEN(std::string_view name) {
  Driver& loaded = state().driver;
  builtin_driver("EPSONLQ", loaded);
  const std::string n = runtime::TRIM(runtime::UPPER(name));
  if (!n.empty() && builtin_driver(n, loaded)) return 0;

  const std::string file = n.empty() ? std::string(kDefaultFile) : n;
  std::string bytes;
  if (!platform::read_file_prefix(file, kFileSize, bytes)) {
    // Without the default driver file the channel prints with EPSONLQ; a named file that
    // is missing (or cannot be read) is an error.
    if (n.empty() && !runtime::FILE_EXISTS(file)) return 0;
    return -1;
  }
  if (!parse_driver_file(bytes, loaded)) {
    builtin_driver("EPSONLQ", loaded);
    return -1;
  }
  return 0;
}

std::int16_t DR_TREIBER_SPEICHERN(std::string_view file_name) {
  const Driver& d = state().driver;
  std::string out(kHeader);
  out.reserve(kFileSize);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    put_text_field(out, d.slot_names[slot], kSlotNameMax);
    put_text_field(out, d.sequences[slot], kSequenceMax);
  }
  for (const auto& entry : d.characters) put_text_field(out, entry, kSequenceMax);
  return platform::write_whole_file(file_name, out) == 0 ? 0 : -1;
}

}  // namespace print
