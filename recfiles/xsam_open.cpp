// Opening a file: OPEN_IO with its header checks and the loading of the tables.
#include <typeinfo>
#include <vector>

#include "platform/shared_files.h"
#include "recfiles/net_io.h"
#include "recfiles/open_error.h"
#include "recfiles/transfer.h"
#include "recfiles/xsam.h"
#include "recfiles/xsam_header_read.h"
#include "runtime/files.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

// Opens the file of an initialised object, creating it first if it does not exist. The size on
// disk must match the layout; then header and descriptors are compared with the definition, the
// status byte is read and the tables are loaded into memory. A status that is neither unfinished
// nor consistent leads to REORGANISATION before the loading, and loaded tables that fail
// tables_valid lead to it afterwards. Once the handle is open, a reported error closes it again
// and open_ stays false.
void XSAM::OPEN_IO(bool shared) {
  if (!initialised_) {
    open_ = false;
    set_error(e::kNotInitialised, "", "OPEN_IO");
    return;
  }
  if (open_) {
    set_error(e::kAlreadyOpen, "", "OPEN_IO");
    return;
  }
  if (!runtime::FILE_EXISTS(file_name_)) {
    // ERZEUGEN runs with open_ set. It is cleared again on both ways out, so neither an error nor
    // an exception there leaves the object looking open.
    open_ = true;
    try {
      ERZEUGEN();
    } catch (...) {
      open_ = false;
      throw;
    }
    open_ = false;
    if (error_ != 0) return;
  }
  if (runtime::FILE_SIZE(file_name_) != layout_.file_size) {
    set_error(e::kBadSize, file_name_, "OPEN_IO");
    return;
  }
  tables_changed_ = false;
  has_current_ = false;
  status_marked_ = false;
  damaged_ = false;
  defer_key_writes_ = false;
  keys_pending_ = false;
  plain_compare_ = typeid(*this) == typeid(XSAM);

  shared_ = shared;
  const std::int16_t r =
      shared ? NET_OPEN_SHARED(handle_, file_name_) : NET_OPEN_EXCL(handle_, file_name_);
  if (r != 0) {
    const FileError f = open_failure(r, file_name_);
    return set_error(f.code, f.argument, "OPEN_IO");
  }
  cache_.reset(handle_, layout_.data_offset, layout_.record_length, layout_.capacity);
  watch_.start(handle_, file_name_);
  foreign_ = false;
  auto fail = [this](int code, std::string_view argument = {}) {
    set_error(code, argument, "OPEN_IO");
    close_handle();
  };

  PRUEFE_HEADER();
  if (error_ == 0) PRUEFE_VARS();
  if (error_ != 0) {
    close_handle();
    return;
  }
  char status = 0;
  if (net_read_at(handle_, kStatusOffset, &status, 1) != 0) return fail(e::kRead);
  if (status == kStatusUnfinished) return fail(e::kUnfinished);

  // Remembers whether this open has already rebuilt the tables. If they still break the rules
  // after that, no second run is tried and the open ends with kBadLayout.
  bool rebuilt = false;
  if (status != kStatusConsistent) {
    run_reorganisation();
    if (error_ != 0) return close_handle();
    rebuilt = true;
  }
  if (!load_tables()) return fail(e::kRead);
  if (!tables_valid()) {
    // Tables that break their own rules are stale whatever the status byte says; the
    // records are the truth, so they are rebuilt from them.
    if (rebuilt) return fail(e::kBadLayout);
    run_reorganisation();
    if (error_ != 0) return close_handle();
    if (!load_tables()) return fail(e::kRead);
    if (!tables_valid()) return fail(e::kBadLayout);
  }
  // Held now, the file cannot be in the middle of growing in another program.
  remove_growth_leftover();
  error_ = 0;
  open_ = true;
}

// Needs the handle open already. open_ is true just for the call; an exception closes the handle
// before it goes on to the caller, while an error code is left for OPEN_IO to act on.
void XSAM::run_reorganisation() {
  open_ = true;
  try {
    REORGANISATION();
  } catch (...) {
    open_ = false;
    close_handle();
    throw;
  }
  open_ = false;
}

bool XSAM::load_tables() {
  const std::int64_t c = layout_.capacity;
  if (read_pieces(handle_, kAllocationOffset, allocation_.data(), c) != 0) return false;
  std::vector<char> bytes(static_cast<std::size_t>(2 * c));
  for (int i = 0; i < layout_.n; ++i) {
    if (read_pieces(handle_, layout_.key_offset[i], keys_[i].data(),
                    static_cast<std::int64_t>(keys_[i].size())) != 0)
      return false;
    if (read_pieces(handle_, layout_.order_offset[i], bytes.data(), 2 * c) != 0) return false;
    // Entries are stored low byte first: 0x2C 0x01 gives 300. The casts to unsigned char keep
    // bytes from 0x80 up from being sign-extended into the other half.
    for (std::int64_t p = 0; p < c; ++p)
      order_[i][p] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * p]) |
                                                (static_cast<unsigned char>(bytes[2 * p + 1]) << 8));
  }
  count_order_entries();
  return true;
}

bool XSAM::tables_valid() const {
  const std::int64_t c = layout_.capacity;
  std::int64_t used = 0;
  for (char a : allocation_) {
    if (a == kSlotUsed)
      ++used;
    else if (a != kSlotFree)
      return false;
  }
  for (int i = 0; i < layout_.n; ++i) {
    std::vector<bool> seen(static_cast<std::size_t>(c) + 1, false);
    std::int64_t entries = 0;
    for (std::int64_t p = 0; p < c; ++p) {
      const std::uint16_t s = order_[i][p];
      // A zero leaves entries behind p, so a later entry fails p != entries: 2, 1, 0, 3 is refused
      // at p = 3, where entries is 2. Testing s > c before the two lookups keeps them in range.
      if (s == 0) continue;
      // Used entries first, each a used slot, none twice.
      if (p != entries || s > c || seen[s] || allocation_[s - 1] != kSlotUsed) return false;
      seen[s] = true;
      ++entries;
    }
    // No entry occurs twice and each names a used slot, so equal counts mean that the index holds
    // all used slots.
    if (entries != used) return false;
  }
  return true;
}

void XSAM::PRUEFE_HEADER() {
  // The mismatch error is set first, so a plain return reports it; success has to clear it.
  set_error(e::kBadStructure, "", "PRUEFE_HEADER");
  std::string text;
  std::int16_t r = NET_SEEK(handle_, 0);
  if (r == 0) r = NET_READ_TEXT(handle_, kKindTextLength, text);
  if (r == 0 && text == kind_text(layout_.kind)) {
    // Read to get on to the numbers behind it; a different description is accepted.
    r = NET_READ_TEXT(handle_, kDescriptionLength + 1, text);
    StoredHeader stored;
    if (r == 0) {
      const int err = read_header_numbers(handle_, layout_.kind, stored);
      if (err == e::kRead) r = -1;
      if (err == e::kBadLayout) return;  // an index count out of range differs
    }
    if (r == 0) {
      if (stored.numbers == layout_ && stored.data_offset_again == layout_.data_offset) error_ = 0;
      return;
    }
  } else if (r == 0) {
    return;  // another kind
  }
  set_error(e::kRead, "", "PRUEFE_HEADER");
}

void XSAM::PRUEFE_VARS() {
  set_error(e::kBadStructure, "", "PRUEFE_VARS");
  const auto descriptors_at = static_cast<std::int32_t>(descriptor_offset(layout_.kind, layout_.n));
  if (NET_SEEK(handle_, descriptors_at) != 0) {
    set_error(e::kRead, "", "PRUEFE_VARS");
    return;
  }
  for (int nr : record_variables()) {
    std::string text;
    if (NET_READ_TEXT(handle_, vars::kDescriptorBytes, text) != 0) {
      set_error(e::kRead, "", "PRUEFE_VARS");
      return;
    }
    const std::optional<vars::Descriptor> d = vars::decode_descriptor(text);
    const vars::Descriptor& declared = vars::descriptor(nr);
    if (!d || d->name() != declared.name() || d->type_code != declared.type_code ||
        d->element_size != declared.element_size || d->total_size != declared.total_size)
      return;
  }
  error_ = 0;
}

}  // namespace recfiles
