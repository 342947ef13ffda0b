// Test support: a fresh context on a headless console with the runtime started as a
// program starts it. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace runtime::testing {

class RuntimeTest : public ::testing::Test {
 protected:
  explicit RuntimeTest(platform::DisplayKind kind = platform::DisplayKind::kColour)
      : console(kind), scope(console) {}

  void SetUp() override { start({}); }

  // Starts the runtime modules with a command line (display mode, colours, edit roles).
  void start(std::vector<std::string> arguments) {
    ctx().rt.arguments = std::move(arguments);
    VOXRAN_INIT();
    WINDOWS_INIT();
    RUN_MODULES("", "");
  }

  std::string row(int r, int column = 0, int count = 80) { return row_text(r, column, count); }

  platform::HeadlessConsole console;
  ScopedContext scope;
};

}  // namespace runtime::testing
