#include "setup/program.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/shared_files.h"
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

TEST(SetupStartTest, ASecondSetupOnTheSameProgramNameIsRefused) {
  runtime::testing::TempDir dir;
  int held = -1;
  ASSERT_EQ(platform::shared_create_own("VOXRAN.LCK", held), 0);  // the first setup
  platform::HeadlessConsole console;
  console.type({" "});
  EXPECT_EQ(runtime::run_with_console(console, {}, setup_main), 1);
  ASSERT_FALSE(console.images_at_waits().empty());
  const std::vector<std::uint8_t>& box = console.images_at_waits().back();
  std::string screen;
  for (std::size_t i = 0; i < box.size(); i += 2) screen += static_cast<char>(box[i]);
  EXPECT_NE(screen.find("Datei VOXRAN.LCK : Setup"), std::string::npos);
  EXPECT_NE(screen.find("Dateizugriff verweigert"), std::string::npos);
  EXPECT_EQ(console.keys_left(), 0u);
  (void)platform::shared_close(held);

  // Another program name is another set of files.
  platform::HeadlessConsole other;
  runtime::ScopedContext scope(other);
  runtime::ctx().rt.program_name = "ANDERS";
  int lock = -1;
  EXPECT_TRUE(hold_program_files(lock));
  (void)platform::shared_close(lock);
}

}  // namespace
}  // namespace setup
