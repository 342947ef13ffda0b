// Enlarging a full file: ADDREC finds no free slot, so the file is written anew with twice
// the capacity (at most 30000) and the add goes on in it.
//
// The bigger file is an ordinary file of the format: the old header with its numbers for
// the new capacity (description and descriptors byte for byte), the tables with every used
// entry where it was, the records in their slots, the new slots empty as creation writes
// them. It is written completely under a temporary name in the same directory, committed,
// its status byte set to "J" and committed again, and only then takes the file's name in
// one rename; from its creation on it is held exclusively, so no other program can open it
// before it is complete. A program killed at any moment therefore leaves the old file or
// the new one under the name; a leftover temporary file is removed by the next open.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/shared_files.h"
#include "recfiles/creation_files.h"
#include "recfiles/drive.h"
#include "recfiles/net_io.h"
#include "recfiles/transfer.h"
#include "recfiles/xsam.h"
#include "runtime/files.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

constexpr std::int64_t kMaxKeysInMemory = 30000;
// NET_DELETE takes at most 63 characters of a name: a longer temporary name could not be
// removed safely, so such a file is not enlarged.
constexpr std::size_t kMaxTemporaryName = 63;

std::string order_bytes(const std::vector<std::uint16_t>& table) {
  std::string bytes(2 * table.size(), '\0');
  for (std::size_t p = 0; p < table.size(); ++p) {
    bytes[2 * p] = static_cast<char>(table[p] & 0xFF);
    bytes[2 * p + 1] = static_cast<char>(table[p] >> 8);
  }
  return bytes;
}

}  // namespace

std::string XSAM::growth_name() const { return file_name_ + ".$$$"; }

void XSAM::remove_growth_leftover() {
  const std::string temporary = growth_name();
  if (temporary.size() > kMaxTemporaryName || !runtime::FILE_EXISTS(temporary)) return;
  // A leftover that cannot be removed now is tried again at the next open; growth makes
  // its file anew in any case.
  static_cast<void>(NET_DELETE(temporary));
}

std::optional<XsamLayout> XSAM::bigger_layout() const {
  const std::int64_t c = layout_.capacity;
  // Files of the older header kinds are read, never written anew.
  if (c >= kMaxCapacity || layout_.kind != kKindXsam || growth_name().size() > kMaxTemporaryName)
    return std::nullopt;
  XsamLayout bigger = layout_;
  bigger.capacity = std::min<std::int64_t>(2 * c, kMaxCapacity);
  apply_layout_rule(bigger);
  return bigger;
}

std::int64_t XSAM::space_for_add() const {
  if (!open_ || std::find(allocation_.begin(), allocation_.end(), kSlotFree) != allocation_.end())
    return 0;
  const std::optional<XsamLayout> bigger = bigger_layout();
  return bigger ? bigger->file_size : 0;
}

bool XSAM::enlarge() {
  const std::optional<XsamLayout> grown = bigger_layout();
  if (!grown) return false;
  const XsamLayout& bigger = *grown;
  // A full disk is said as such, not as the full file.
  if (const SpaceCheck space = check_free_space(file_name_, bigger.file_size);
      space != SpaceCheck::kEnough) {
    if (space == SpaceCheck::kTooLittle) set_error(e::kNoSpace, file_name_, "ADDREC");
    return false;
  }
  // While another program reads the file, it keeps its size.
  if (shared_ && !platform::shared_relock(handle_, platform::ShareMode::kExclusive)) return false;
  auto keep_old_mode = [this] {
    if (shared_) platform::shared_relock(handle_, platform::ShareMode::kShared);
  };
  GrownTables tables;
  if (!grow_tables(bigger, tables)) {
    keep_old_mode();
    return false;
  }
  progress_->growth_started(file_name_, static_cast<std::int32_t>(bigger.capacity));

  const std::string temporary = growth_name();
  int h = 0;
  // A new file that nothing else can have prepared: a link placed at the name is refused.
  const auto r = static_cast<std::int16_t>(create_temporary_file(temporary, h));
  if (r != 0) {
    keep_old_mode();
    progress_->run_ended();
    set_error(r == platform::kDosNoHandles ? e::kNoHandles : e::kWrite, file_name_, "ADDREC");
    return false;
  }
  // A file whose tables were left unsure by a failed change keeps "N", to be rebuilt.
  const char status = damaged_ ? kStatusChanging : kStatusConsistent;
  if (!write_grown_header(h, bigger) || !write_grown_tables(h, bigger, tables) ||
      !copy_records(h, bigger) || !publish_grown(h, status)) {
    // The growth failed and is reported as such; the removal of what it wrote is best
    // effort, like the leftover removal at open.
    close_unchecked(h);
    static_cast<void>(NET_DELETE(temporary));
    keep_old_mode();
    progress_->run_ended();
    set_error(e::kWrite, file_name_, "ADDREC");
    return false;
  }
  adopt_grown(h, bigger, std::move(tables), status);
  progress_->run_ended();
  error_ = 0;
  return true;
}

// The new tables: every entry where it was, the new slots free; false when memory lacks.
bool XSAM::grow_tables(const XsamLayout& bigger, GrownTables& out) const {
  const auto c2 = static_cast<std::size_t>(bigger.capacity);
  try {
    out.allocation = allocation_;
    out.allocation.resize(c2, kSlotFree);
    for (int i = 0; i < layout_.n; ++i) {
      out.keys[i] = keys_[i];
      out.keys[i].resize(static_cast<std::size_t>(bigger.key_length[i]) * c2, ' ');
      out.order[i] = order_[i];
      out.order[i].resize(c2, 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The old header, description and descriptors byte for byte, with the numbers of the
// bigger layout.
bool XSAM::write_grown_header(int h, const XsamLayout& bigger) {
  std::string header(static_cast<std::size_t>(kHeaderBytes), ' ');
  if (read_pieces(handle_, 0, header.data(), kHeaderBytes) != 0) return false;
  set_long(header, header_at::kDataOffset, bigger.data_offset);
  set_long(header, header_at::kCapacity, bigger.capacity);
  set_long(header, header_at::kFileSize, bigger.file_size);
  set_long(header, header_at::kDataOffsetAgain, bigger.data_offset);
  for (int i = 0; i < layout_.n; ++i) {
    set_long(header, header_at::order_offset(i), bigger.order_offset[i]);
    set_long(header, header_at::key_offset(i), bigger.key_offset[i]);
  }
  return write_pieces(h, 0, header.data(), kHeaderBytes) == 0;
}

// The status byte "X" (the file is not complete yet), the allocation table, per index the
// key area and the order table.
bool XSAM::write_grown_tables(int h, const XsamLayout& bigger, const GrownTables& tables) {
  const std::string start = std::string(1, kStatusUnfinished) + tables.allocation;
  if (write_pieces(h, kStatusOffset, start.data(), static_cast<std::int64_t>(start.size())) != 0)
    return false;
  for (int i = 0; i < layout_.n; ++i) {
    const std::string table = order_bytes(tables.order[i]);
    if (write_pieces(h, bigger.key_offset[i], tables.keys[i].data(),
                     static_cast<std::int64_t>(tables.keys[i].size())) != 0 ||
        write_pieces(h, bigger.order_offset[i], table.data(),
                     static_cast<std::int64_t>(table.size())) != 0)
      return false;
  }
  return true;
}

// The records in pieces of whole records, the old ones as the file holds them, then the
// empty ones; the progress counts the slots written.
bool XSAM::copy_records(int h, const XsamLayout& bigger) {
  const std::int64_t c = layout_.capacity;
  const std::int64_t c2 = bigger.capacity;
  const std::int64_t length = layout_.record_length;
  const std::int64_t per_piece = std::max<std::int64_t>(1, kMaxTransfer / length);
  const std::string empty = empty_record();
  std::string piece;
  piece.reserve(static_cast<std::size_t>(per_piece * length));
  std::int64_t first = 1;
  for (std::int64_t s = 1; s <= c2; ++s) {
    if (s <= c) {
      // A record that cannot be read fails the growth, reported as a write error.
      const char* bytes = cache_.record(s).bytes;
      if (bytes == nullptr) return false;
      piece.append(bytes, static_cast<std::size_t>(length));
    } else {
      piece += empty;
    }
    progress_->record_reached(static_cast<std::int32_t>(s));
    if (s - first + 1 < per_piece && s < c2 && s != c) continue;
    if (write_pieces(h, bigger.data_offset + (first - 1) * length, piece.data(),
                     static_cast<std::int64_t>(piece.size())) != 0)
      return false;
    piece.clear();
    first = s + 1;
    progress_->records_written();
  }
  return true;
}

// Complete on disk before the status byte says so, and that before it takes the name.
bool XSAM::publish_grown(int h, char status) {
  if (NET_COMMIT(h) != 0 || net_write_at(h, kStatusOffset, &status, 1) != 0 ||
      NET_COMMIT(h) != 0)
    return false;
  if (shared_ && !platform::shared_relock(h, platform::ShareMode::kShared)) return false;
  return platform::shared_replace(growth_name(), file_name_) == 0;
}

// From here on the bigger file is the file.
void XSAM::adopt_grown(int h, const XsamLayout& bigger, GrownTables tables, char status) {
  close_handle();
  handle_ = h;
  layout_ = bigger;
  allocation_ = std::move(tables.allocation);
  keys_ = std::move(tables.keys);
  order_ = std::move(tables.order);
  cache_.reset(handle_, layout_.data_offset, layout_.record_length, layout_.capacity);
  watch_.start(handle_, file_name_);
  std::int64_t key_bytes = 0;
  for (int i = 0; i < layout_.n; ++i) key_bytes += layout_.key_length[i] * layout_.capacity;
  // The keys are in the file: a file beyond the limit for keys in memory keeps them there.
  if (key_bytes > kMaxKeysInMemory) keys_on_disk_ = true;
  tables_changed_ = false;
  status_marked_ = status == kStatusChanging;
  keys_pending_ = false;
}

}  // namespace recfiles
