#include <gtest/gtest.h>

#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using runtime::testing::TempDir;
using testing::PrintTest;

class DruckerStartTest : public PrintTest {
 protected:
  void SetUp() override {}  // each test starts the modules itself
};

TEST_F(DruckerStartTest, RegistersItsBannerAndStartsAfterTheRuntime) {
  console.type({" "});  // the diagnostic listing waits for a key
  start_drucker({"/DIAG", "/NAME:FIRMA"});
  EXPECT_NE(console.stdout_text().find("USE MODUL:DRUCKER  Version 2.20 vom 04.07.93"),
            std::string::npos)
      << console.stdout_text();
  // The start procedure ran after the runtime's start had set the program name: it looked
  // for FIRMA.DRK, found none and kept the defaults.
  EXPECT_EQ(channel_file_name(), "FIRMA.DRK");
  EXPECT_EQ(job_file_name(), "FIRMA.DRJ");
  EXPECT_EQ(state().channels[5].device, "SPOOLER.SPL");
}

}  // namespace
}  // namespace print
