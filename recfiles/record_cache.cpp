#include "recfiles/record_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file_stamp.h"
#include "platform/shared_files.h"
#include "recfiles/net_io.h"
#include "recfiles/transfer.h"

namespace recfiles {

void RecordCache::reset(int handle, std::int64_t data_offset, std::int64_t record_length,
                        std::int64_t capacity) {
  clear();
  handle_ = handle;
  data_offset_ = data_offset;
  record_length_ = std::max<std::int64_t>(record_length, 1);
  capacity_ = capacity;
  // As many records as one transfer moves; a longer record is a block of its own.
  per_block_ = std::max<std::int64_t>(1, kMaxTransfer / record_length_);
}

void RecordCache::clear() {
  platform::shared_unmap(view_, view_size_);
  view_ = nullptr;
  view_size_ = 0;
  map_tried_ = false;
  drop_blocks();
  single_.reset();
  handle_ = -1;
}

void RecordCache::drop_blocks() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  held_bytes_ = 0;
}

std::int64_t RecordCache::block_bytes(std::int64_t block) const {
  const std::int64_t first = block * per_block_;
  return std::min(per_block_, capacity_ - first) * record_length_;
}

CachedRecord RecordCache::record(std::int64_t slot) {
  if (!map_tried_ && map_file_) {
    map_tried_ = true;
    view_ = platform::shared_map(handle_, view_size_);
    // A file shorter than its layout (checked at open, so never expected) is read in blocks,
    // whose transfers report the missing bytes.
    if (view_ != nullptr && view_size_ < data_offset_ + capacity_ * record_length_) {
      platform::shared_unmap(view_, view_size_);
      view_ = nullptr;
      view_size_ = 0;
    }
  }
  if (view_ != nullptr) {
    // Bytes of the view beyond the file's real end cannot be read (the process would end
    // with SIGBUS): a file that another program cut short ends the read as a short one.
    const std::int64_t end = data_offset_ + slot * record_length_;
    const std::optional<platform::FileStamp> now = platform::open_file_stamp(handle_);
    if (!now || static_cast<std::int64_t>(now->size) < end) return {nullptr, -1};
    return {view_ + data_offset_ + (slot - 1) * record_length_};
  }
  const std::int64_t block = block_of(slot);
  if (static_cast<std::size_t>(block) < blocks_.size() && blocks_[block])
    return {blocks_[block].get() + ((slot - 1) % per_block_) * record_length_};
  return read_block(slot);
}

CachedRecord RecordCache::read_block(std::int64_t slot) {
  const std::int64_t block = block_of(slot);
  const std::int64_t bytes = block_bytes(block);
  try {
    if (held_bytes_ + bytes > budget_) drop_blocks();
    if (blocks_.empty()) blocks_.resize(static_cast<std::size_t>(block_of(capacity_) + 1));
    std::unique_ptr<char[]> data(new char[static_cast<std::size_t>(bytes)]);  // the read fills it
    const std::int16_t result = read_pieces(
        handle_, data_offset_ + block * per_block_ * record_length_, data.get(), bytes);
    if (result != 0) return {nullptr, result};
    blocks_[block] = std::move(data);
    held_bytes_ += bytes;
    return {blocks_[block].get() + ((slot - 1) % per_block_) * record_length_};
  } catch (const std::bad_alloc&) {
    // Without memory for a block the record is read on its own, as without the cache.
    drop_blocks();
    if (!single_) single_.reset(new char[static_cast<std::size_t>(record_length_)]);
    const std::int16_t result = read_pieces(handle_, data_offset_ + (slot - 1) * record_length_,
                                            single_.get(), record_length_);
    return {result == 0 ? single_.get() : nullptr, result};
  }
}

void RecordCache::written(std::int64_t slot, const char* bytes, std::int16_t result) {
  const std::int64_t block = block_of(slot);
  if (static_cast<std::size_t>(block) >= blocks_.size() || !blocks_[block]) return;
  if (result != 0) {
    held_bytes_ -= block_bytes(block);
    blocks_[block].reset();
    return;
  }
  std::memcpy(blocks_[block].get() + ((slot - 1) % per_block_) * record_length_, bytes,
              static_cast<std::size_t>(record_length_));
}

}  // namespace recfiles
