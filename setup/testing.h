// Test support for the setup program's screens: a fresh context on a headless console in a
// private working directory, with the modules started as the program starts them.
// Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/testing.h"
#include "setup/program.h"

namespace setup::testing {

namespace keys {
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kCtrlY = "\x19";
using runtime::key::extended;
inline const std::string kUp = extended(runtime::key::kUp), kDown = extended(runtime::key::kDown),
                         kPgUp = extended(runtime::key::kPgUp), kPgDn = extended(runtime::key::kPgDn),
                         kF3 = extended(runtime::key::kF3), kShiftTab = extended(runtime::key::kShiftTab);
}  // namespace keys

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() : scope(console) {}

  void SetUp() override { start({}); }

  void start(std::vector<std::string> arguments) {
    runtime::ctx().rt.arguments = std::move(arguments);
    start_setup();
  }

  std::string row(int r, int column = 0, int count = 80) { return runtime::row_text(r, column, count); }

  // Queues keys one by one; text() queues each character of a text.
  void type(const std::vector<std::string>& keys) {
    for (const auto& k : keys) console.type_key(k);
  }
  void type_text(std::string_view text) { console.type_text(text); }
  void repeat(const std::string& key, int n) {
    for (int i = 0; i < n; ++i) console.type_key(key);
  }

  // Whether any screen that waited for a key showed text on some row.
  bool shown(std::string_view text) const {
    for (const auto& image : console.images_at_waits()) {
      for (int r = 0; r < platform::kRows; ++r) {
        std::string line;
        for (int c = 0; c < platform::kColumns; ++c) line += static_cast<char>(image[(r * 80 + c) * 2]);
        if (line.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

  runtime::testing::TempDir dir;
  platform::HeadlessConsole console;
  runtime::ScopedContext scope;
};

}  // namespace setup::testing
