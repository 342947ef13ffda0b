// The customer number: where the last number comes from, how the next one follows it, and
// what the number file holds afterwards.
#include "app/customers/customer_number.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "app/customers/customers.h"
#include "app/shell/app_testing.h"
#include "runtime/files.h"

namespace app::customers {
namespace {

using testing::file_bytes;
using runtime::testing::TempDir;

struct NumberCase {
  const char* name;
  std::optional<std::string> number_file;  // "2_KDNR.DAT", or none
  std::optional<std::string> legacy_file;  // "2_SYST.DAT", or none
  std::string next;
};

class NextCustomerNumberTest : public testing::AppTest,
                               public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NextCustomerNumberTest, FollowsTheLastNumberAndWritesItBack) {
  const NumberCase& c = GetParam();
  if (c.number_file) TempDir::write("2_KDNR.DAT", *c.number_file);
  if (c.legacy_file) TempDir::write("2_SYST.DAT", *c.legacy_file);
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), c.next);
  EXPECT_EQ(file_bytes("2_KDNR.DAT"), c.next + "\r\n");
  if (c.legacy_file) {
    EXPECT_EQ(file_bytes("2_SYST.DAT"), *c.legacy_file) << "only read";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NextCustomerNumberTest,
    ::testing::Values(
        NumberCase{"NoFileAtAll", std::nullopt, std::nullopt, "   1"},
        NumberCase{"EmptyFile", "", std::nullopt, "   1"},
        NumberCase{"CrLf", "  41\r\n", std::nullopt, "  42"},
        NumberCase{"LfOnly", "  41\n", std::nullopt, "  42"},
        NumberCase{"NoLineEnd", "  41", std::nullopt, "  42"},
        NumberCase{"CtrlZEnd", "  41\x1a", std::nullopt, "  42"},
        NumberCase{"OnlyTheFirstLineCounts", "   7\r\n  99\r\n", std::nullopt, "   8"},
        NumberCase{"GarbageReadsAsFarAsItIsANumber", "12ab\r\n", std::nullopt, "  13"},
        NumberCase{"GarbageFromTheStartIsZero", "xyz\r\n", std::nullopt, "   1"},
        NumberCase{"AfterTheLastNumberComesOne", "9999\r\n", std::nullopt, "   1"},
        NumberCase{"FourBlanksAreNoNumber", "    \r\n", std::nullopt, "   1"},
        NumberCase{"NumbersOutOfRangeStartAgain", "32767\r\n", std::nullopt, "   1"},
        NumberCase{"NegativeNumbersStartAgain", "-5\r\n", std::nullopt, "   1"},
        NumberCase{"LegacyFileFirstFourBytes", std::nullopt, " 123456\r\n", " 124"},
        NumberCase{"NumberFileBeforeLegacyFile", "   5\r\n", " 123", "   6"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

class CustomerNumberTest : public testing::AppTest {};

TEST_F(CustomerNumberTest, NumbersFollowEachOtherAcrossCalls) {
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "   1");
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "   2");
  TempDir::write("2_KDNR.DAT", "9998\r\n");
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "9999");
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "   1");
}

TEST_F(CustomerNumberTest, UnreadableNumberFilesAreFatal) {
  // A directory of that name exists but cannot be read as a file.
  std::filesystem::create_directory("2_KDNR.DAT");
  try {
    NEXT_CUSTOMER_NUMBER();
    FAIL() << "a number was given out";
  } catch (const runtime::RunError& e) {
    EXPECT_EQ(e.error_number, 100) << "read fault";
  }
  std::filesystem::remove("2_KDNR.DAT");
  std::filesystem::create_directory("2_SYST.DAT");
  EXPECT_THROW(NEXT_CUSTOMER_NUMBER(), runtime::RunError);
}

// A write that fails once the file would grow, as on a full disk: the error is fatal with
// its DOS number, and the number file keeps the last number, so that no number is given
// out twice after the next start.
TEST_F(CustomerNumberTest, AFailedWriteIsFatalAndKeepsTheLastNumber) {
  TempDir::write("2_KDNR.DAT", "  41\r\n");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit none = old;
  none.rlim_cur = 0;
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  std::optional<int> error;
  try {
    NEXT_CUSTOMER_NUMBER();
  } catch (const runtime::RunError& e) {
    error = e.error_number;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, 101) << "disk write error";
  EXPECT_EQ(file_bytes("2_KDNR.DAT"), "  41\r\n");
}

}  // namespace
}  // namespace app::customers
