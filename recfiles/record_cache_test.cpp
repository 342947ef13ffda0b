// The data area cache: what it gives is what the file holds, through the mapped view and
// through blocks, across block borders, after writes, after failed writes and when its
// budget is smaller than the data area.
#include "recfiles/record_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "recfiles/net_io.h"
#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

constexpr std::int64_t kOffset = 100;  // the data area starts here
constexpr std::int64_t kLength = 5000;  // six records to a block
constexpr std::int64_t kSlots = 20;     // four blocks, the last one of two records

std::string record_text(std::int64_t slot, char fill) {
  std::string s(static_cast<std::size_t>(kLength), fill);
  s.replace(0, std::to_string(slot).size(), std::to_string(slot));
  return s;
}

class RecordCacheTest : public testing::RecfilesTest {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    std::string bytes(static_cast<std::size_t>(kOffset), 'h');
    for (std::int64_t s = 1; s <= kSlots; ++s) bytes += record_text(s, 'a');
    std::ofstream("C.DAT", std::ios::binary) << bytes;
    ASSERT_EQ(NET_OPEN_SHARED(handle, "C.DAT"), 0);
  }
  void TearDown() override {
    close_unchecked(handle);
    RecfilesTest::TearDown();
  }
  std::string read(RecordCache& cache, std::int64_t slot) {
    const CachedRecord got = cache.record(slot);
    EXPECT_EQ(got.result, 0) << slot;
    return got.bytes ? std::string(got.bytes, static_cast<std::size_t>(kLength)) : std::string();
  }
  // Writes a record through the handle, as WRITESATZ does, and tells the cache.
  void write(RecordCache& cache, std::int64_t slot, const std::string& bytes) {
    const std::int16_t r = net_write_at(handle, kOffset + (slot - 1) * kLength, bytes.data(), kLength);
    ASSERT_EQ(r, 0);
    cache.written(slot, bytes.data(), r);
  }
  int handle = 0;
};

TEST_F(RecordCacheTest, EveryWayGivesWhatTheFileHolds) {
  struct Way {
    const char* what;
    bool map;
    std::int64_t budget;
  };
  const Way ways[] = {{"mapped", true, RecordCache::kBudget},
                      {"blocks", false, RecordCache::kBudget},
                      {"blocks over budget", false, 2 * 6 * kLength}};
  for (const Way& way : ways) {
    RecordCache cache(way.map, way.budget);
    cache.reset(handle, kOffset, kLength, kSlots);
    // Out of order and across every block, twice, as a walk in key order reads.
    for (int pass = 0; pass < 2; ++pass)
      for (std::int64_t s : {7, 1, 20, 6, 13, 19, 12, 2})
        EXPECT_EQ(read(cache, s), record_text(s, 'a')) << way.what << " slot " << s;
    write(cache, 6, record_text(6, 'b'));
    write(cache, 19, record_text(19, 'c'));
    EXPECT_EQ(read(cache, 6), record_text(6, 'b')) << way.what;
    EXPECT_EQ(read(cache, 19), record_text(19, 'c')) << way.what;
    EXPECT_EQ(read(cache, 7), record_text(7, 'a')) << way.what;
    write(cache, 6, record_text(6, 'a'));
    write(cache, 19, record_text(19, 'a'));
  }
}

TEST_F(RecordCacheTest, AFailedWriteMakesTheBlockBeReadAgain) {
  RecordCache cache(false);
  cache.reset(handle, kOffset, kLength, kSlots);
  EXPECT_EQ(read(cache, 8), record_text(8, 'a'));
  // A write that failed half-way: the file holds part of the new bytes.
  const std::string half = record_text(8, 'z').substr(0, kLength / 2);
  ASSERT_EQ(net_write_at(handle, kOffset + 7 * kLength, half.data(),
                         static_cast<std::int32_t>(half.size())),
            0);
  cache.written(8, record_text(8, 'z').data(), -1);
  EXPECT_EQ(read(cache, 8), half + record_text(8, 'a').substr(kLength / 2));
}

TEST_F(RecordCacheTest, AFailedReadIsReportedAndNotKept) {
  RecordCache cache(false);
  cache.reset(handle, kOffset, kLength, kSlots + 1);  // one slot more than the file holds
  for (int read = 1; read <= 2; ++read) {  // the second read not taken from a bad block
    const CachedRecord got = cache.record(kSlots + 1);
    EXPECT_EQ(got.bytes, nullptr) << read;
    EXPECT_EQ(got.result, -1) << read;
  }
  EXPECT_EQ(read(cache, 1), record_text(1, 'a'));
}

}  // namespace
}  // namespace recfiles
