#include "setup/program.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "runtime/testing.h"

namespace setup {
namespace {

// The diagnostic listing shows the modules in their start order and the setup title; ESC
// there ends the program.
TEST(SetupStartTest, ModulesStartInOrderUnderTheSetupTitle) {
  runtime::testing::TempDir dir;
  platform::HeadlessConsole console;
  runtime::ScopedContext scope(console);
  runtime::ctx().rt.arguments = {"/diag"};
  console.type({"\x1b"});
  EXPECT_THROW(start_setup(), runtime::ProgramEnd);
  const std::string& out = console.stdout_text();
  std::size_t at = 0;
  for (const char* line : {"USE MODUL:VOXRAN   Version 2.20 vom 04.07.93", "USE MODUL:WINDOWS  Version 2.20 vom 04.07.93",
                           "USE MODUL:DRUCKER  Version 2.20 vom 04.07.93", "USE MODUL:VARS     Version 2.20 vom 04.07.93",
                           "USE MODUL:MASKED2  Version 2.20 vom 04.07.93", "USE MODUL:SCROLLED Version 2.20 vom 04.07.93",
                           "SETUP   Version 2.20 vom 04.07.93"}) {
    SCOPED_TRACE(line);
    const std::size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << out;
    at = found + 1;
  }
}

}  // namespace
}  // namespace setup
