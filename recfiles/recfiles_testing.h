// Test support for the record-file modules: the runtime, VARS and MASKED2 started on a
// headless console in a private temporary directory. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/long_text.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace recfiles::testing {

// Starts the runtime, VARS and MASKED2 in the current context.
inline void start_modules() {
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  runtime::RUN_MODULES("", "");
  vars::vars_start();
  masks::masked2_start();
}

// Another program in the same process: a context of its own with its own variables.
class OtherProgram {
 public:
  OtherProgram() : scope_(console) { start_modules(); }
  platform::HeadlessConsole console;

 private:
  runtime::ScopedContext scope_;
};

// The first long text buffer filled with a field list, as the application passes it.
inline const runtime::LongText& field_list(std::string_view text) {
  runtime::LongText& b = runtime::long_text_buffer(1);
  if (b.capacity < text.size()) runtime::LONG_TEXT_ALLOC(b, static_cast<std::uint16_t>(text.size()));
  runtime::LONG_TEXT_SET(b, text);
  return b;
}

inline std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void patch_file(const std::string& name, std::int64_t offset, std::string_view bytes) {
  std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string le32(std::int32_t v) {
  std::string s;
  put_long(s, v);
  return s;
}
inline std::string le16(std::int16_t v) {
  std::string s;
  put_word(s, v);
  return s;
}

// The text of every row, for finding a message anywhere on the screen.
inline std::string screen_text(const std::vector<std::uint8_t>& image) {
  std::string s;
  for (int r = 0; r < platform::kRows; ++r) {
    for (int c = 0; c < platform::kColumns; ++c)
      s.push_back(static_cast<char>(image[static_cast<std::size_t>(2 * (r * platform::kColumns + c))]));
    s.push_back('\n');
  }
  return s;
}

class RecfilesTest : public runtime::testing::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    vars::vars_start();
    masks::masked2_start();
  }

  // The screen as the user saw it at the latest key wait.
  std::string screen_at_wait() const {
    const auto& waits = console.images_at_waits();
    return waits.empty() ? std::string() : screen_text(waits.back());
  }

  runtime::testing::TempDir dir;
};

}  // namespace recfiles::testing
