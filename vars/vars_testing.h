// Test support for the VARS module: the runtime and the module started on a headless
// console. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace vars::testing {

class VarsTest : public runtime::testing::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    vars_start();
  }

  // Row r as the user saw it at the latest key wait, trailing blanks removed.
  std::string row_at_wait(int r) const {
    const auto& waits = console.images_at_waits();
    if (waits.empty()) return {};
    std::string text;
    for (int c = 0; c < platform::kColumns; ++c)
      text.push_back(static_cast<char>(waits.back()[static_cast<std::size_t>(2 * (r * platform::kColumns + c))]));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // Runs f, which must stop the program with a fatal message: the message on row 24
  // while a key is awaited, then the end with exit code 0. Returns the message.
  std::string fatal_message(const std::function<void()>& f) {
    console.type({" "});
    runtime::WRITE_AT(24, 0, std::string(80, ' '));  // only this message on the row
    const std::size_t waits = console.images_at_waits().size();
    try {
      f();
    } catch (const runtime::ProgramEnd& e) {
      EXPECT_EQ(e.exit_code, 0);
      EXPECT_EQ(console.images_at_waits().size(), waits + 1) << "one key wait";
      EXPECT_EQ(console.keys_left(), 0u);
      return row_at_wait(24);
    }
    ADD_FAILURE() << "the program went on";
    return {};
  }
};

}  // namespace vars::testing
