// Record transfer between the file and the variables, the status byte, flushing, closing.
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>

#include "recfiles/net_io.h"
#include "recfiles/transfer.h"
#include "recfiles/xsam.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

// "S:" and the slot number: the argument of a failed record transfer.
std::string_view slot_argument(std::array<char, 16>& buffer, std::int32_t slot) {
  buffer[0] = 'S';
  buffer[1] = ':';
  const auto end = std::to_chars(buffer.data() + 2, buffer.data() + buffer.size(), slot).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace

template <class F>
void XSAM::for_each_record_area(F f) const {
  for (int i = 0; i < layout_.n; ++i) f(vars::value_area(vars::descriptor(key_vars_[i])));
  for (int j = 0; j < layout_.m; ++j) f(vars::value_area(vars::descriptor(fields_[j])));
}

std::string XSAM::empty_record() {
  // CLEARVARS gives the empty values; the variables hold the record being added, so they
  // are put back afterwards.
  std::string saved;
  for_each_record_area([&saved](std::span<char> area) { saved.append(area.data(), area.size()); });
  CLEARVARS();
  std::string empty;
  for_each_record_area([&empty](std::span<char> area) { empty.append(area.data(), area.size()); });
  const char* from = saved.data();
  for_each_record_area([&from](std::span<char> area) {
    std::memcpy(area.data(), from, area.size());
    from += area.size();
  });
  return empty;
}

bool XSAM::file_is_ours(std::string_view source) {
  if (!foreign_ && watch_.unchanged()) return true;
  foreign_ = true;
  set_error(e::kChanged, file_name_, source);
  return false;
}

bool XSAM::file_is_ours_to_read(std::string_view source) {
  return (!foreign_ && watch_.unchanged_since_keys()) || file_is_ours(source);
}

void XSAM::READSATZ(std::int32_t slot) {
  if (!open_) return set_error(e::kNotOpen, "", "READSATZ");
  if (!valid_slot(slot)) return set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "READSATZ");
  if (!file_is_ours_to_read("READSATZ")) return;
  std::array<char, 16> argument;
  set_error(e::kRead, slot_argument(argument, slot), "READSATZ");
  // A record the file no longer holds (cut short by another program, or a read error) is
  // reported as the read error set above, whatever the transfer's own result.
  const char* bytes = cache_.record(slot).bytes;
  if (bytes == nullptr) {
    file_is_ours("READSATZ");
    return;
  }
  // The record's cache lines are fetched together instead of one after the other as the
  // copies below reach them: a walk in key order meets each record at a random place.
  for (std::int64_t at = 0; at < layout_.record_length; at += 64) __builtin_prefetch(bytes + at);
  // Key variables first, then the fields: a key variable that is also a field ends with
  // the field's copy, which is always the same bytes.
  [[maybe_unused]] const char* const record_start = bytes;
  for_each_record_area([&bytes](std::span<char> area) {
    std::memcpy(area.data(), bytes, area.size());
    bytes += area.size();
  });
  // The record length is the sum of the key and field sizes.
  assert(bytes - record_start == layout_.record_length);
  error_ = 0;
}

void XSAM::WRITESATZ(std::int32_t slot) {
  std::array<char, 16> argument;
  set_error(e::kWrite, slot_argument(argument, slot), "WRITESATZ");
  if (!open_) return set_error(e::kNotOpen, "", "WRITESATZ");
  if (!valid_slot(slot)) return set_error(e::kBadSlot, runtime::LONGINT_TEXT(slot), "WRITESATZ");
  if (!file_is_ours("WRITESATZ")) return;
  record_.resize(static_cast<std::size_t>(layout_.record_length));
  char* at = record_.data();
  for_each_record_area([&at](std::span<char> area) {
    std::memcpy(at, area.data(), area.size());
    at += area.size();
  });
  assert(at - record_.data() == layout_.record_length);
  const std::int64_t position = layout_.data_offset + (slot - 1) * layout_.record_length;
  const std::int16_t r = write_pieces(handle_, position, record_.data(), layout_.record_length);
  watch_.wrote();
  cache_.written(slot, record_.data(), r);
  if (r != 0) return;
  error_ = 0;
}

bool XSAM::write_status(char status) {
  const std::int16_t r = net_write_at(handle_, kStatusOffset, &status, 1);
  watch_.wrote();
  return r == 0 && NET_COMMIT(handle_) == 0;
}

void XSAM::MARK() {
  if (!open_) return set_error(e::kNotOpen, "", "MARK");
  if (!file_is_ours("MARK")) return;
  tables_changed_ = true;
  // Once "N" is committed it stays until the next flush; writing it again changes nothing.
  if (status_marked_) {
    error_ = 0;
    return;
  }
  set_error(e::kWrite, "F:3600", "MARK");
  if (!write_status(kStatusChanging)) return;
  status_marked_ = true;
  error_ = 0;
}

bool XSAM::write_tables() {
  const std::int64_t c = layout_.capacity;
  if (write_pieces(handle_, kAllocationOffset, allocation_.data(), c) != 0) return false;
  std::string bytes(static_cast<std::size_t>(2 * c), '\0');
  for (int i = 0; i < layout_.n; ++i) {
    if (!keys_on_disk_ || keys_pending_) {
      if (write_pieces(handle_, layout_.key_offset[i], keys_[i].data(),
                       static_cast<std::int64_t>(keys_[i].size())) != 0)
        return false;
    }
    for (std::int64_t p = 0; p < c; ++p) {
      bytes[2 * p] = static_cast<char>(order_[i][p] & 0xFF);
      bytes[2 * p + 1] = static_cast<char>(order_[i][p] >> 8);
    }
    if (write_pieces(handle_, layout_.order_offset[i], bytes.data(), 2 * c) != 0) return false;
  }
  return true;
}

void XSAM::FLUSH() {
  if (!open_) return set_error(e::kNotOpen, "", "FLUSH");
  // After a change that failed half-way the tables may not match the records: the status
  // byte stays "N" (committed by MARK) and the next open rebuilds them from the records.
  if (!tables_changed_ || damaged_) {
    error_ = 0;
    return;
  }
  if (!file_is_ours("FLUSH")) return;
  set_error(e::kWrite, "", "FLUSH");
  const char changing = kStatusChanging;
  const bool written =
      net_write_at(handle_, kStatusOffset, &changing, 1) == 0 && write_tables();
  watch_.wrote();
  if (!written) return;
  if (NET_COMMIT(handle_) != 0) return;
  // From here the byte on disk may say "J": the next change must mark it again, even if
  // this flush fails now.
  status_marked_ = false;
  if (!write_status(kStatusConsistent)) return;
  tables_changed_ = false;
  keys_pending_ = false;
  error_ = 0;
}

void XSAM::CLOSE() {
  if (!open_) return set_error(e::kNotOpen, "", "CLOSE");
  // A file found changed by another program, and reported so, gets nothing more written.
  if (foreign_) error_ = 0;
  else FLUSH();
  const bool flushed = error_ == 0;
  open_ = false;
  has_current_ = false;
  cache_.clear();
  const std::int16_t r = NET_CLOSE(handle_);
  handle_ = 0;
  if (!flushed) return;
  if (r != 0) return set_error(e::kClose, "", "CLOSE");
  error_ = 0;
}

}  // namespace recfiles
