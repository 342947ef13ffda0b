#include <gtest/gtest.h>

#include "platform/file_limit_testing.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using runtime::testing::TempDir;
using testing::PrintTest;

class CounterTest : public PrintTest {};

TEST_F(CounterTest, NextNumberFromTheFile) {
  const struct {
    const char* label;
    std::optional<std::string> before;  // no file when empty
    const char* result;
  } cases[] = {
      {"no file", std::nullopt, "0001"},
      {"after 41", "41\r\n", "0042"},
      {"after 9998", "9998\r\n", "9999"},
      {"after 9999", "9999\r\n", "0001"},
      {"above 9999", "123456\r\n", "0001"},
      {"zero", "0\r\n", "0001"},
      {"negative", "-5\r\n", "0001"},
      {"not a number", "abc\r\n", "0001"},
      {"number and text", "12abc\r\n", "0001"},
      {"empty file", "", "0001"},
      {"blanks and a second line", " 12 \r\n77\r\n", "0013"},
      {"unix line end, no line end", "300\n", "0301"},
      {"without line end", "7", "0008"},
      {"too large for any number", "123456789012345678901234567890", "0001"},
  };
  for (const auto& c : cases) {
    std::remove("dr_count.dat");
    if (c.before) TempDir::write("dr_count.dat", *c.before);
    const std::string n = DR_ZAEHLER();
    EXPECT_EQ(n, c.result) << c.label;
    // The file holds the number just given out, without leading zeros, and a line end.
    EXPECT_EQ(TempDir::read("dr_count.dat"), std::to_string(std::stoi(n)) + "\r\n") << c.label;
  }
}

TEST_F(CounterTest, ACounterThatCannotBeWrittenEndsTheProgramAndKeepsTheOldNumber) {
  platform::testing::expect_old_or_new_at_every_cut("dr_count.dat", "41\r\n", "42\r\n", [] {
    try {
      EXPECT_EQ(DR_ZAEHLER(), "0042");
      return true;
    } catch (const runtime::RunError& e) {
      EXPECT_EQ(e.error_number, 101);
      return false;
    }
  });
}

TEST_F(CounterTest, SuccessiveCallsCount) {
  EXPECT_EQ(DR_ZAEHLER(), "0001");
  EXPECT_EQ(DR_ZAEHLER(), "0002");
  EXPECT_EQ(DR_ZAEHLER(), "0003");
}

}  // namespace
}  // namespace print
