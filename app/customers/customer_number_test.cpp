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
#include "app/shell/data_files.h"
#include "recfiles/recfiles.h"
#include "vars/vars.h"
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
  bool garbled = false;  // the number file holds no number: a box says where the next comes from
};

class NextCustomerNumberTest : public testing::AppTest,
                               public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NextCustomerNumberTest, FollowsTheLastNumberAndWritesItBack) {
  const NumberCase& c = GetParam();
  if (c.number_file) TempDir::write("2_KDNR.DAT", *c.number_file);
  if (c.legacy_file) TempDir::write("2_SYST.DAT", *c.legacy_file);
  if (c.garbled) console.type({" "});
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), c.next);
  EXPECT_EQ(console.images_at_waits().size(), c.garbled ? 1u : 0u);
  EXPECT_EQ(file_bytes("2_KDNR.DAT"), c.next + "\r\n");
  if (c.legacy_file) {
    EXPECT_EQ(file_bytes("2_SYST.DAT"), *c.legacy_file) << "only read";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NextCustomerNumberTest,
    ::testing::Values(
        NumberCase{"NoFileAtAll", std::nullopt, std::nullopt, "   1"},
        NumberCase{"EmptyFile", "", std::nullopt, "   1", true},
        NumberCase{"CrLf", "  41\r\n", std::nullopt, "  42"},
        NumberCase{"LfOnly", "  41\n", std::nullopt, "  42"},
        NumberCase{"NoLineEnd", "  41", std::nullopt, "  42"},
        NumberCase{"CtrlZEnd", "  41\x1a", std::nullopt, "  42"},
        NumberCase{"OnlyTheFirstLineCounts", "   7\r\n  99\r\n", std::nullopt, "   8"},
        NumberCase{"GarbageAfterDigitsIsNoNumber", "12ab\r\n", std::nullopt, "   1", true},
        NumberCase{"GarbageFromTheStart", "xyz\r\n", std::nullopt, "   1", true},
        NumberCase{"AfterTheLastNumberComesOne", "9999\r\n", std::nullopt, "   1"},
        NumberCase{"FourBlanksAreNoNumber", "    \r\n", std::nullopt, "   1", true},
        NumberCase{"NumbersOutOfRangeStartAgain", "32767\r\n", std::nullopt, "   1"},
        NumberCase{"ANegativeNumberIsNoCustomerNumber", "-5\r\n", std::nullopt, "   1", true},
        NumberCase{"LegacyFileFirstFourBytes", std::nullopt, " 123456\r\n", " 124"},
        NumberCase{"NumberFileBeforeLegacyFile", "   5\r\n", " 123", "   6"}),
    [](const auto& info) { return std::string(info.param.name); });

class CustomerNumberTest : public testing::AppTest {};

// A number file that holds no number: the next number follows the highest in the customer
// file, not 1 (which is in use), and a box says so once.
TEST_F(CustomerNumberTest, AGarbledNumberFileGoesOnAfterTheHighestCustomer) {
  ASSERT_TRUE(SETUP_DATA_FILES());
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  for (const auto& [search, id] : {std::pair{"MEIER", "  12"}, {"ABEL", "   3"}, {"ZANDER", "   7"}}) {
    file.CLEARVARS();
    vars::V_SET("ku_such", 1, search);
    vars::V_SET("ku_id", 1, id);
    vars::V_SET("ku_buha", 1, search);
    file.ADDREC();
    ASSERT_EQ(file.error_code(), 0);
  }
  TempDir::write("2_KDNR.DAT", "\x1a\x1a??\r\n");
  console.type({" "});
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "  13");
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_NE(testing::image_text(console.images_at_waits()[0]).find("enthielt keine Nummer."),
            std::string::npos);
  EXPECT_NE(testing::image_text(console.images_at_waits()[0]).find("der Kundenkartei:   13"),
            std::string::npos);
  EXPECT_EQ(vars::V_GET("ku_buha", 1), std::string(40, ' ')) << "the entry begins empty";
  EXPECT_EQ(NEXT_CUSTOMER_NUMBER(), "  14");
  EXPECT_EQ(console.images_at_waits().size(), 1u) << "said once";
  CLOSE_DATA_FILES();
}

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
