#include "runtime/long_text.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing.h"

namespace runtime {
namespace {

std::string contents(const LongText& b) { return LONG_TEXT_GET(b, 1, b.used); }

// A 10-byte buffer holding "abcdef".
class SmallBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    LONG_TEXT_ALLOC(b, 10);
    LONG_TEXT_SET(b, "abc", "def");
  }
  void TearDown() override { LONG_TEXT_FREE(b); }
  LongText b;
};

using RuntimeBuffers = testing::RuntimeTest;

TEST_F(RuntimeBuffers, FourBuffersAtStart) {
  EXPECT_EQ(long_text_buffer(1).capacity, 2000);
  for (int n = 2; n <= 4; ++n) {
    EXPECT_EQ(long_text_buffer(n).capacity, 1000) << n;
    EXPECT_EQ(long_text_buffer(n).used, 0) << n;
  }
}

TEST_F(RuntimeBuffers, SetBeyondCapacityLeavesTheBufferAsItWas) {
  LongText& b = long_text_buffer(2);
  LONG_TEXT_SET(b, "kept");
  LONG_TEXT_SET(b, std::string(600, 'x'), std::string(500, 'y'));
  EXPECT_EQ(b.used, 4);
  EXPECT_EQ(contents(b), "kept");

  LONG_TEXT_SET(b, std::string(600, 'x'), std::string(399, 'y'), "z");  // exactly 1000
  EXPECT_EQ(b.used, 1000);
  EXPECT_EQ(LONG_TEXT_GET(b, 999, 5), "yz");
}

TEST_F(SmallBuffer, SetJoinsAllFourTexts) {
  LONG_TEXT_SET(b, "a", "", "bc", "d");
  EXPECT_EQ(contents(b), "abcd");
  LONG_TEXT_SET(b, "");
  EXPECT_EQ(b.used, 0);
}

TEST_F(SmallBuffer, Fill) {
  struct Case {
    int p, n;
    std::string_view after;
  };
  const Case cases[] = {
      {2, 2, "a**def"},      // inside: length unchanged
      {5, 4, "abcd****"},    // over the end: length grows
      {7, 2, "abcdef**"},    // right after the end
      {8, 2, "abcdef"},      // beyond used length + 1: nothing
      {4, 20, "abc*******"}, // cut at the capacity
      {0, 2, "abcdef"},
      {3, 0, "abcdef"},
  };
  for (const auto& c : cases) {
    LONG_TEXT_SET(b, "abcdef");
    LONG_TEXT_FILL(b, c.p, c.n, '*');
    EXPECT_EQ(contents(b), c.after) << c.p << "," << c.n;
  }
}

TEST_F(SmallBuffer, GetIsCutAtTheUsedLength) {
  EXPECT_EQ(LONG_TEXT_GET(b, 2, 3), "bcd");
  EXPECT_EQ(LONG_TEXT_GET(b, 5, 10), "ef");
  EXPECT_EQ(LONG_TEXT_GET(b, 6, 1), "f");
  EXPECT_EQ(LONG_TEXT_GET(b, 7, 1), "");
  EXPECT_EQ(LONG_TEXT_GET(b, 0, 3), "");
  EXPECT_EQ(LONG_TEXT_GET(b, 1, 0), "");
}

TEST_F(SmallBuffer, PutWritesWithinCapacityWithoutChangingTheLength) {
  LONG_TEXT_PUT(b, 2, 2, "XYZ");  // only the first n characters
  EXPECT_EQ(contents(b), "aXYdef");
  LONG_TEXT_PUT(b, 5, 9, "PQ");  // fewer when the text is shorter
  EXPECT_EQ(contents(b), "aXYdPQ");
  LONG_TEXT_PUT(b, 6, 9, "123456789");  // past the used length, cut at the capacity
  EXPECT_EQ(b.used, 6);
  EXPECT_EQ(contents(b), "aXYdP1");
  LONG_TEXT_FILL(b, 7, 4, '.');  // the length grows over what PUT left there
  LONG_TEXT_PUT(b, 6, 9, "123456789");
  EXPECT_EQ(contents(b), "aXYdP12345");
  LONG_TEXT_PUT(b, 11, 1, "!");  // beyond the capacity: nothing
  EXPECT_EQ(contents(b), "aXYdP12345");
}

TEST_F(SmallBuffer, PosSearchesUpToTheUsedLength) {
  LONG_TEXT_SET(b, "a,b,c");
  LONG_TEXT_PUT(b, 7, 1, "#");  // beyond the used length: never found
  struct Case {
    int start;
    char c;
    int pos;
  };
  const Case cases[] = {{0, ',', 2}, {1, ',', 2}, {3, ',', 4}, {5, ',', 0},
                        {1, 'c', 5}, {6, 'c', 0}, {1, '#', 0}};
  for (const auto& c : cases) EXPECT_EQ(LONG_TEXT_POS(c.start, b, c.c), c.pos) << c.start << c.c;
}

TEST_F(SmallBuffer, FreeEmptiesAndAllocStartsOver) {
  LONG_TEXT_FREE(b);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(b.used, 0);
  LONG_TEXT_SET(b, "x");  // no room in a freed buffer
  EXPECT_EQ(b.used, 0);
  LONG_TEXT_FILL(b, 1, 3, 'x');
  EXPECT_EQ(b.used, 0);
  LONG_TEXT_ALLOC(b, 3);
  EXPECT_EQ(b.used, 0);
  LONG_TEXT_SET(b, "xyz");
  EXPECT_EQ(contents(b), "xyz");
}

}  // namespace
}  // namespace runtime
