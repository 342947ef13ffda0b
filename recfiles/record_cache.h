// The data area of an open record file, read without a system call per record.
//
// The records are read through a view of the file that the operating system maps into
// memory and keeps equal to the file: a walk through the records in key order, which visits
// the slots in any order, costs a copy per record instead of a transfer. Where the file
// cannot be mapped, the records are read in blocks of whole records, one transfer each the
// first time one of their records is asked for, kept until the file is closed; every record
// write goes into its block as it goes to the file. Either way the copy never differs from
// the file: the records are written only through the object's own handle, and no other
// program can write the file while it is open here (a shared open keeps other writers out,
// an exclusive one everybody). Programs outside the sharing rules (a copy over the file)
// can still cut it short: every read through the view first asks the file's size, so such
// a read ends as a short one, never beyond the file's end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace recfiles {

// A record asked of the cache: its bytes, or nullptr with the NET_IO result of the failed
// read.
struct [[nodiscard]] CachedRecord {
  const char* bytes = nullptr;
  std::int16_t result = 0;
};

class RecordCache {
 public:
  // Blocks hold at most this many bytes; a larger data area starts over when they are full.
  static constexpr std::int64_t kBudget = std::int64_t{64} << 20;

  // map_file false reads in blocks only (tests of that way).
  explicit RecordCache(bool map_file = true, std::int64_t budget = kBudget)
      : map_file_(map_file), budget_(budget) {}
  ~RecordCache() { clear(); }
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // Forgets what was held and serves the data area of the file open under handle.
  void reset(int handle, std::int64_t data_offset, std::int64_t record_length,
             std::int64_t capacity);
  // Forgets what was held; called before the handle is closed.
  void clear();
  // The record_length bytes of slot (1-based, within the capacity).
  CachedRecord record(std::int64_t slot);
  // A record was written through the handle with the result given: a held block takes the
  // bytes, or is dropped when the write failed, since the file may then hold part of them.
  void written(std::int64_t slot, const char* bytes, std::int16_t result);

 private:
  std::int64_t block_of(std::int64_t slot) const { return (slot - 1) / per_block_; }
  std::int64_t block_bytes(std::int64_t block) const;
  CachedRecord read_block(std::int64_t slot);
  void drop_blocks();

  bool map_file_;
  std::int64_t budget_;
  int handle_ = -1;
  std::int64_t data_offset_ = 0;
  std::int64_t record_length_ = 1;
  std::int64_t capacity_ = 0;
  bool map_tried_ = false;
  const char* view_ = nullptr;  // the whole file, when mapped
  std::int64_t view_size_ = 0;
  std::int64_t per_block_ = 1;  // records per block
  std::int64_t held_bytes_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::unique_ptr<char[]> single_;  // one record, when no block can be held
};

}  // namespace recfiles
