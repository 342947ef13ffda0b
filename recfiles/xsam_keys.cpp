// Keys of record slots: in the object's key areas, and on disk for files with keys on disk.
#include <cstring>

#include "recfiles/net_io.h"
#include "recfiles/xsam.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

std::string XSAM::GETINDEX(int index, std::int32_t slot) {
  error_ = 0;
  if (!valid_index(index)) {
    set_error(e::kBadIndex, runtime::INT_TEXT(index), "GETINDEX");
    return {};
  }
  if (!valid_slot(slot)) {
    set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "GETINDEX");
    return {};
  }
  // With keys on disk the object's copy equals the file's key area (every SETINDEX writes
  // through), so reading it needs no transfer; the file must still be open.
  if (keys_on_disk_ && !open_) {
    set_error(e::kNotOpen, "", "READINDEX");
    return {};
  }
  const auto length = static_cast<std::size_t>(key_length(index));
  return keys_[index - 1].substr(static_cast<std::size_t>(slot - 1) * length, length);
}

void XSAM::SETINDEX(int index, std::int32_t slot, std::string_view key) {
  error_ = 0;
  if (!valid_index(index))
    return set_error(e::kBadIndex, runtime::INT_TEXT(index), "SETINDEX");
  if (!valid_slot(slot)) return set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "SETINDEX");
  const auto length = static_cast<std::size_t>(key_length(index));
  const std::string padded = vars::V_PAD(key, static_cast<int>(length));
  if (keys_on_disk_ && !defer_key_writes_) {
    WRITEINDEX(index, slot, padded);
    if (error_ != 0) return;
  }
  std::memcpy(keys_[index - 1].data() + static_cast<std::size_t>(slot - 1) * length,
              padded.data(), length);
}

std::string XSAM::READINDEX(int index, std::int32_t slot) {
  error_ = 0;
  if (!open_) {
    set_error(e::kNotOpen, "", "READINDEX");
    return {};
  }
  if (!valid_index(index)) {
    set_error(e::kBadIndex, runtime::INT_TEXT(index), "READINDEX");
    return {};
  }
  if (!valid_slot(slot)) {
    set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "READINDEX");
    return {};
  }
  if (!file_is_ours_to_read("READINDEX")) return {};
  const std::int64_t length = key_length(index);
  std::string key(static_cast<std::size_t>(length), ' ');
  if (net_read_at(handle_, layout_.key_offset[index - 1] + (slot - 1) * length, key.data(),
                  static_cast<std::int32_t>(length)) != 0) {
    set_error(e::kRead, "", "READINDEX");
    return {};
  }
  return key;
}

void XSAM::WRITEINDEX(int index, std::int32_t slot, std::string_view key) {
  error_ = 0;
  if (!open_) return set_error(e::kNotOpen, "", "WRITEINDEX");
  if (!valid_index(index))
    return set_error(e::kBadIndex, runtime::INT_TEXT(index), "WRITEINDEX");
  if (!valid_slot(slot))
    return set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "WRITEINDEX");
  if (!file_is_ours("WRITEINDEX")) return;
  const std::int64_t length = key_length(index);
  // Never more than the slot's L_i characters, so a long key cannot run into the next slot.
  const std::string_view bytes = key.substr(0, static_cast<std::size_t>(length));
  const std::int16_t r =
      net_write_at(handle_, layout_.key_offset[index - 1] + (slot - 1) * length, bytes.data(),
                   static_cast<std::int32_t>(bytes.size()));
  watch_.wrote();
  if (r != 0) set_error(e::kWrite, "", "WRITEINDEX");
}

}  // namespace recfiles
