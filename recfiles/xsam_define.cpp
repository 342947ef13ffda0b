// Defining a file: INIT from key and field lists, INIT_EXISTING from a file's header.
#include <limits>
#include <optional>

#include "platform/shared_files.h"
#include "recfiles/net_io.h"
#include "recfiles/open_error.h"
#include "recfiles/xsam.h"
#include "recfiles/xsam_header_read.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

constexpr std::int64_t kMaxKeysInMemory = 30000;

std::string cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

}  // namespace

void XSAM::INIT(std::string_view key_list, const runtime::LongText& field_list,
                std::string_view file_name, std::string_view description, std::int32_t capacity,
                bool keys_on_disk) {
  if (open_) {
    set_error(e::kAlreadyOpen, "", "INIT");
    return;
  }
  initialised_ = false;
  error_ = 0;
  file_name_ = cut(file_name, 80);
  description_ = vars::V_PAD(description, kDescriptionLength);
  layout_ = XsamLayout{};
  layout_.capacity = capacity;
  if (capacity < 1 || capacity > kMaxCapacity) {
    set_error(e::kTooManyRecords, runtime::LONGINT_TEXT(capacity), "INIT");
    return;
  }
  key_vars_.fill(0);
  fields_.fill(0);

  int pos = 1;
  for (std::string name; !(name = vars::V_TOKEN(key_list, pos, ",")).empty();) {
    const int nr = vars::FIND_DESCNR(name);
    if (layout_.n == kMaxIndexes) {
      set_error(e::kTooManyIndexes, "", "INIT");
      return;
    }
    key_vars_[layout_.n] = nr;
    layout_.key_length[layout_.n] = vars::descriptor(nr).total_size;
    ++layout_.n;
  }

  if (layout_.n == 0) {
    set_error(e::kBadIndex, "0", "INIT");
    return;
  }
  std::int64_t key_bytes = 0;
  for (int i = 0; i < layout_.n; ++i) key_bytes += layout_.key_length[i] * capacity;
  keys_on_disk_ = keys_on_disk || key_bytes > kMaxKeysInMemory;

  std::int64_t record_length = 0;
  for (int i = 0; i < layout_.n; ++i) record_length += layout_.key_length[i];
  pos = 1;
  for (std::string name; !(name = vars::V_TOKEN_LONG(field_list, pos, ',')).empty();) {
    const int nr = vars::FIND_DESCNR(name);
    if (layout_.m == kMaxFields) {
      set_error(e::kTooManyFields, "", "INIT");
      return;
    }
    fields_[layout_.m] = nr;
    record_length += vars::descriptor(nr).total_size;
    ++layout_.m;
  }
  // A header beyond its 3600 bytes would run over the status byte and the tables.
  if (header_used(kKindXsam, layout_.n, layout_.m) > kHeaderBytes) {
    set_error(e::kTooManyFields, "", "INIT");
    return;
  }
  for (int i = 0; i < layout_.n; ++i) {
    bool found = false;
    for (int j = 0; j < layout_.m; ++j) found = found || fields_[j] == key_vars_[i];
    if (!found) {
      set_error(e::kKeyNotField, vars::descriptor(key_vars_[i]).name(), "INIT");
      return;
    }
  }
  layout_.record_length = record_length;
  apply_layout_rule(layout_);
  // Offsets and the size are 32-bit numbers in the header.
  if (layout_.file_size > std::numeric_limits<std::int32_t>::max()) {
    set_error(e::kTooManyRecords, runtime::LONGINT_TEXT(capacity), "INIT");
    return;
  }
  if (!allocate_tables()) {
    set_error(e::kNoMemory, "", "INIT");
    return;
  }
  error_ = 0;
  initialised_ = true;
  layout_.kind = kKindXsam;
}

void XSAM::INIT_EXISTING(std::string_view file_name, bool keys_on_disk) {
  if (open_) {
    set_error(e::kAlreadyOpen, "", "INIT_EXISTING");
    return;
  }
  file_name_ = cut(file_name, 80);
  description_.clear();
  initialised_ = false;
  release_tables();
  if (!runtime::FILE_EXISTS(file_name_)) {
    set_error(e::kNotFound, file_name_, "INIT_EXISTING");
    return;
  }
  int handle = 0;
  if (const std::int16_t r = NET_OPEN_READ(handle, file_name_); r != 0) {
    const FileError f = open_failure(r, file_name_);
    return set_error(f.code, f.argument, "INIT_EXISTING");
  }
  const bool defined = read_definition(handle, keys_on_disk);
  const std::int16_t closed = NET_CLOSE(handle);
  if (!defined) {
    release_tables();
    return;
  }
  if (closed != 0) {
    release_tables();
    set_error(e::kRead, "", "INIT_EXISTING");
    return;
  }
  error_ = 0;
  initialised_ = true;
}

bool XSAM::read_definition(int handle, bool keys_on_disk) {
  auto fail = [this](int code, std::string_view argument = {}) {
    set_error(code, argument, "INIT_EXISTING");
    return false;
  };
  std::string text;
  if (NET_READ_TEXT(handle, kKindTextLength, text) != 0) return fail(e::kRead);
  int kind = 0;
  for (int k : {kKindXsam, kKindMsam, kKindSsam})
    if (text == kind_text(k)) kind = k;
  if (kind == 0) return fail(e::kNotXsam);
  if (NET_READ_TEXT(handle, kDescriptionLength + 1, text) != 0) return fail(e::kRead);
  description_ = text.substr(0, kDescriptionLength);

  StoredHeader stored;
  if (const int err = read_header_numbers(handle, kind, stored); err != 0) return fail(err);
  std::string argument;
  XsamLayout layout;
  if (const int err = check_header_numbers(stored, layout, argument); err != 0)
    return fail(err, argument);

  // The descriptors: all read and checked before any variable is declared from them.
  std::vector<vars::Descriptor> descriptors;
  for (int i = 0; i < layout.n + layout.m; ++i) {
    if (NET_READ_TEXT(handle, vars::kDescriptorBytes, text) != 0) return fail(e::kRead);
    const std::optional<vars::Descriptor> d = vars::decode_descriptor(text);
    // Codes above 12 are another program's types, kept as texts; below 0 there are none.
    if (!d || !vars::descriptor_is_valid(*d) || d->type_code < 0) return fail(e::kBadStructure);
    descriptors.push_back(*d);
  }
  // The numbers must describe the same record the descriptors do.
  std::int64_t record_length = 0;
  for (int i = 0; i < layout.n + layout.m; ++i) {
    if (i < layout.n && descriptors[i].total_size != layout.key_length[i])
      return fail(e::kBadStructure);
    record_length += descriptors[i].total_size;
  }
  if (record_length != layout.record_length) return fail(e::kBadStructure);

  layout_ = layout;
  std::int64_t key_bytes = 0;
  for (int i = 0; i < layout_.n; ++i) key_bytes += layout_.key_length[i] * layout_.capacity;
  keys_on_disk_ = keys_on_disk || key_bytes > kMaxKeysInMemory;
  if (!allocate_tables()) return fail(e::kNoMemory);

  // Variables the program does not know yet must fit into the value store; a header that
  // asks for more is damaged.
  if (!vars::defines_fit(descriptors)) return fail(e::kBadStructure);
  for (int i = 0; i < layout_.n + layout_.m; ++i) {
    const vars::Descriptor& d = descriptors[i];
    const int c = vars::VD_COMPARE(d);
    if (c == -1) return fail(e::kIncompatible, d.name());
    if (c == 0) vars::VD_DEFINE(d);
    const int nr = vars::FIND_DESCNR(d.name());
    if (i < layout_.n)
      key_vars_[i] = nr;
    else
      fields_[i - layout_.n] = nr;
  }
  return true;
}

void XSAM::INIT_OPEN(std::string_view file_name, bool shared, bool keys_on_disk) {
  INIT_EXISTING(file_name, keys_on_disk);
  if (error_ == 0) OPEN_IO(shared);
}

}  // namespace recfiles
