// Block files: definition, creation, opening and record transfer.
#include "recfiles/bram.h"

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/shared_files.h"
#include "recfiles/creation_files.h"
#include "recfiles/drive.h"
#include "recfiles/net_io.h"
#include "recfiles/open_error.h"
#include "recfiles/transfer.h"
#include "recfiles/xsam.h"
#include "recfiles/xsam_format.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

constexpr std::string_view kBramKind = "wuka software BRAM-Datei : ";

void set_error(BRAM& b, int code, std::string_view argument = {}) {
  b.error_code = static_cast<std::int16_t>(code);
  b.error_argument = std::string(argument.substr(0, 30));
}

std::string cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

void set_open_error(BRAM& b, int dos_error) {
  const FileError f = open_failure(dos_error, b.file_name);
  set_error(b, f.code, f.argument);
}

void close_handle(BRAM& b) {
  close_unchecked(b.handle);
  b.handle = 0;
}

struct StoredNumbers {
  std::int16_t record_length = 0;
  std::int32_t record_count = 0;
  std::int16_t field_count = 0;
};

// Reads kind text, description and the three numbers: 0, -318 or -305.
int read_numbers(int handle, std::string& description, StoredNumbers& n) {
  std::string text;
  if (NET_READ_TEXT(handle, kKindTextLength, text) != 0) return e::kRead;
  if (text != kBramKind) return e::kNotXsam;
  if (NET_READ_TEXT(handle, kDescriptionLength + 1, text) != 0) return e::kRead;
  description = text.substr(0, kDescriptionLength);
  const bool read = NET_READ_WORD(handle, n.record_length) == 0 &&
                    NET_READ_LONG(handle, n.record_count) == 0 &&
                    NET_READ_WORD(handle, n.field_count) == 0;
  return read ? 0 : e::kRead;
}

std::int64_t record_position(const BRAM& b, std::int32_t n) {
  return kBramHeaderBytes + static_cast<std::int64_t>(n - 1) * b.record_length;
}

}  // namespace

BRAM::~BRAM() {
  if (open) close_handle(*this);
}

void BRAM_INIT(BRAM& b, const runtime::LongText& field_list, std::string_view file_name,
               std::string_view description, std::int32_t record_count) {
  if (b.open) return set_error(b, e::kAlreadyOpen);
  b.initialised = false;
  if (record_count < 1 || record_count > kMaxBramRecords)
    return set_error(b, e::kTooManyRecords, runtime::LONGINT_TEXT(record_count));
  b.error_code = 0;
  b.file_name = cut(file_name, 80);
  b.description = vars::V_PAD(description, kDescriptionLength);
  b.record_count = record_count;
  b.field_count = 0;
  b.record_length = 0;
  int pos = 1;
  std::int64_t length = 0;
  for (std::string name; !(name = vars::V_TOKEN_LONG(field_list, pos, ',')).empty();) {
    const int nr = vars::FIND_DESCNR(name);
    if (b.field_count == kMaxFields) return set_error(b, e::kTooManyFields);
    b.fields[b.field_count++] = nr;
    length += vars::descriptor(nr).total_size;
  }
  // R is a word in the header and S a long word.
  const std::int64_t size = kBramHeaderBytes + length * record_count;
  if (b.field_count == 0 || length > std::numeric_limits<std::int16_t>::max())
    return set_error(b, e::kTooManyFields);
  if (size > std::numeric_limits<std::int32_t>::max())
    return set_error(b, e::kTooManyRecords, runtime::LONGINT_TEXT(record_count));
  b.record_length = static_cast<std::int32_t>(length);
  b.file_size = size;
  b.initialised = true;
  b.error_code = 0;
}

void BRAM_INIT_EXISTING(BRAM& b, std::string_view file_name) {
  if (b.open) return set_error(b, e::kAlreadyOpen);
  b.initialised = false;
  b.file_name = cut(file_name, 80);
  if (!runtime::FILE_EXISTS(b.file_name)) return set_error(b, e::kNotFound, b.file_name);
  int handle = 0;
  if (const std::int16_t r = NET_OPEN_READ(handle, b.file_name); r != 0)
    return set_open_error(b, r);
  auto fail = [&](int code, std::string_view argument = {}) {
    set_error(b, code, argument);
    close_unchecked(handle);
  };

  StoredNumbers n;
  std::string description;
  if (const int err = read_numbers(handle, description, n); err != 0) return fail(err);
  // Every number is checked before it is used.
  if (n.record_length < 1 || n.record_count < 1 || n.record_count > kMaxBramRecords ||
      n.field_count < 1 || n.field_count > kMaxFields)
    return fail(e::kBadStructure);
  std::vector<vars::Descriptor> descriptors;
  std::int64_t length = 0;
  for (int j = 0; j < n.field_count; ++j) {
    std::string text;
    if (NET_READ_TEXT(handle, vars::kDescriptorBytes, text) != 0) return fail(e::kRead);
    const std::optional<vars::Descriptor> d = vars::decode_descriptor(text);
    if (!d || !vars::descriptor_is_valid(*d) || d->type_code < 0) return fail(e::kBadStructure);
    descriptors.push_back(*d);
    length += d->total_size;
  }
  if (length != n.record_length) return fail(e::kBadStructure);
  // Variables the program does not know yet must fit into the value store.
  if (!vars::defines_fit(descriptors)) return fail(e::kBadStructure);
  for (int j = 0; j < n.field_count; ++j) {
    const vars::Descriptor& d = descriptors[j];
    const int c = vars::VD_COMPARE(d);
    if (c == -1) return fail(e::kIncompatible, d.name());
    if (c == 0) vars::VD_DEFINE(d);
    b.fields[j] = vars::FIND_DESCNR(d.name());
  }
  if (NET_CLOSE(handle) != 0) return set_error(b, e::kRead);
  b.description = description;
  b.record_length = n.record_length;
  b.record_count = n.record_count;
  b.field_count = n.field_count;
  b.file_size = kBramHeaderBytes + static_cast<std::int64_t>(n.record_count) * n.record_length;
  b.error_code = 0;
  b.initialised = true;
}

void BRAM_INIT_OPEN(BRAM& b, std::string_view file_name, bool shared) {
  BRAM_INIT_EXISTING(b, file_name);
  if (b.error_code == 0) BRAM_OPEN(b, shared);
}

void BRAM_OPEN(BRAM& b, bool shared) {
  if (!b.initialised) {
    b.open = false;
    return set_error(b, e::kNotInitialised);
  }
  if (b.open) return set_error(b, e::kAlreadyOpen);
  if (!runtime::FILE_EXISTS(b.file_name)) {
    b.open = true;
    try {
      BRAM_ERZEUGEN(b);
    } catch (...) {
      b.open = false;
      throw;
    }
    b.open = false;
    if (b.error_code != 0) return;
  }
  if (runtime::FILE_SIZE(b.file_name) != b.file_size) return set_error(b, e::kBadSize, b.file_name);
  b.has_current = false;
  const std::int16_t r =
      shared ? NET_OPEN_SHARED(b.handle, b.file_name) : NET_OPEN_EXCL(b.handle, b.file_name);
  if (r != 0) return set_open_error(b, r);
  auto fail = [&](int code) {
    set_error(b, code);
    close_handle(b);
  };
  StoredNumbers n;
  std::string description;
  if (const int err = read_numbers(b.handle, description, n); err != 0)
    return fail(err == e::kRead ? e::kRead : e::kBadStructure);
  if (n.record_length != b.record_length || n.record_count != b.record_count ||
      n.field_count != b.field_count)
    return fail(e::kBadStructure);
  for (int j = 0; j < b.field_count; ++j) {
    std::string text;
    if (NET_READ_TEXT(b.handle, vars::kDescriptorBytes, text) != 0) return fail(e::kRead);
    const std::optional<vars::Descriptor> d = vars::decode_descriptor(text);
    const vars::Descriptor& declared = vars::descriptor(b.fields[j]);
    if (!d || d->name() != declared.name() || d->type_code != declared.type_code ||
        d->element_size != declared.element_size || d->total_size != declared.total_size)
      return fail(e::kBadStructure);
  }
  b.watch.start(b.handle, b.file_name);
  b.foreign = false;
  b.open = true;
  b.error_code = 0;
}

FileProgress& progress_of(const BRAM& b) { return b.progress ? *b.progress : default_progress(); }

void BRAM_ERZEUGEN(BRAM& b) {
  switch (check_free_space(b.file_name, b.file_size)) {
    case SpaceCheck::kInvalidDrive:
      return set_error(b, e::kBadDrive, b.file_name);
    case SpaceCheck::kTooLittle:
      return set_error(b, e::kNoSpace);
    case SpaceCheck::kEnough:
      break;
  }
  FileProgress& progress = progress_of(b);
  progress.creation_started(b.file_name, b.record_count, FileType::kBlock);
  b.error_code = 0;
  // The file is written under its creation name and gets its name only when complete.
  const auto r = static_cast<std::int16_t>(create_under_creation_name(b.file_name, b.handle));
  if (r != 0) return set_error(b, create_failure(r).code);
  // A file that could not be finished is removed, so the next open starts afresh.
  auto close_and_delete = [&] {
    close_handle(b);
    remove_creation_leftover(b.file_name);
  };
  set_error(b, e::kWrite);
  std::string header(kBramKind);
  header += vars::V_PAD(b.description, kDescriptionLength);
  header.push_back('\x1A');
  put_word(header, static_cast<std::int16_t>(b.record_length));
  put_long(header, b.record_count);
  put_word(header, static_cast<std::int16_t>(b.field_count));
  for (int j = 0; j < b.field_count; ++j)
    header += vars::encode_descriptor(vars::descriptor(b.fields[j]));
  header.resize(static_cast<std::size_t>(kBramHeaderBytes), ' ');  // exactly 3600 bytes
  if (write_pieces(b.handle, 0, header.data(), kBramHeaderBytes) != 0) return close_and_delete();

  // The records go to the file under creation, which is the object's file meanwhile.
  b.watch.start(b.handle, creation_name(b.file_name));
  b.foreign = false;
  BRAM_CLEARVARS(b);
  const std::function<void()> on_input_end = close_and_delete;  // made once, not per record
  for (std::int32_t n = 1; n <= b.record_count; ++n) {
    if (progress.escape_requested(on_input_end)) {
      set_error(b, e::kEscape);
      return close_and_delete();
    }
    progress.record_reached(n);
    BRAM_WRITE(b, n);
    if (b.error_code != 0) return close_and_delete();
  }
  if (NET_COMMIT(b.handle) != 0) {
    set_error(b, e::kWrite);
    return close_and_delete();
  }
  // Another program that created the file first wins; this one opens that file.
  const int published = publish_creation(b.file_name);
  if (published != 0) {
    close_and_delete();
    if (published != platform::kDosFileExists) return set_error(b, e::kWrite);
  } else {
    const std::int16_t closed = NET_CLOSE(b.handle);
    b.handle = 0;
    if (closed != 0) return set_error(b, e::kWrite);
  }
  b.error_code = 0;
  progress.run_ended();
}

namespace {

// False, with -340 naming the file, once the file is not the one opened as it was left.
bool file_is_ours(BRAM& b, bool to_read) {
  if (!b.foreign && (to_read ? b.watch.unchanged_since_keys() : b.watch.unchanged())) return true;
  b.foreign = true;
  set_error(b, e::kChanged, b.file_name);
  return false;
}

}  // namespace

void BRAM_READ(BRAM& b, std::int32_t n) {
  if (!b.open) return set_error(b, e::kNotOpen);
  if (!file_is_ours(b, true)) return;
  // Outside the records there is nothing to read: the seek counts as failed.
  if (n < 1 || n > b.record_count) return set_error(b, e::kRead, "S:" + runtime::LONGINT_TEXT(n));
  std::vector<char> record(static_cast<std::size_t>(b.record_length));
  if (read_pieces(b.handle, record_position(b, n), record.data(), b.record_length) != 0)
    return set_error(b, e::kRead, "S:" + runtime::LONGINT_TEXT(n));
  std::size_t at = 0;
  for (int j = 0; j < b.field_count; ++j) {
    const std::span<char> area = vars::value_area(vars::descriptor(b.fields[j]));
    std::memcpy(area.data(), record.data() + at, area.size());
    at += area.size();
  }
  b.error_code = 0;
}

void BRAM_WRITE(BRAM& b, std::int32_t n) {
  if (!b.open) return set_error(b, e::kNotOpen);
  // A write past the last record would make the file longer than its header says.
  if (n < 1 || n > b.record_count) return set_error(b, e::kWrite, "S:" + runtime::LONGINT_TEXT(n));
  std::vector<char> record(static_cast<std::size_t>(b.record_length));
  std::size_t at = 0;
  for (int j = 0; j < b.field_count; ++j) {
    const std::span<char> area = vars::value_area(vars::descriptor(b.fields[j]));
    std::memcpy(record.data() + at, area.data(), area.size());
    at += area.size();
  }
  if (!file_is_ours(b, false)) return;
  const std::int16_t r = write_pieces(b.handle, record_position(b, n), record.data(), b.record_length);
  b.watch.wrote();
  if (r != 0) return set_error(b, e::kWrite, "S:" + runtime::LONGINT_TEXT(n));
  b.error_code = 0;
}

void BRAM_GET(BRAM& b, std::int32_t n) {
  if (!b.open) return set_error(b, e::kNotOpen);
  if (n < 1 || n > b.record_count) {
    b.has_current = false;
    return set_error(b, e::kBadSlot, runtime::LONGINT_TEXT(n));
  }
  b.current_record = n;
  BRAM_READ(b, n);
  b.has_current = b.error_code == 0;
}

void BRAM_REWRITE(BRAM& b) {
  if (!b.open) return set_error(b, e::kNotOpen);
  if (!b.has_current) return set_error(b, e::kNoCurrent);
  BRAM_WRITE(b, b.current_record);
}

void BRAM_CLOSE(BRAM& b) {
  if (!b.open) return set_error(b, e::kNotOpen);
  const std::int16_t r = NET_CLOSE(b.handle);
  b.handle = 0;
  b.open = false;
  b.has_current = false;
  if (r != 0) return set_error(b, e::kClose);
  b.error_code = 0;
}

void BRAM_CLEARVARS(BRAM& b) {
  for (int j = 0; j < b.field_count; ++j) vars::VD_CLEAR(vars::descriptor(b.fields[j]));
}

}  // namespace recfiles
