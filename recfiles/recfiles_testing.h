// Test support for the record-file modules: the runtime, VARS and MASKED2 started on a
// headless console in a private temporary directory. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

inline std::string file_bytes(const std::string& name) { return runtime::testing::TempDir::read(name); }

inline void patch_file(const std::string& name, std::int64_t offset, std::string_view bytes) {
  runtime::testing::TempDir::patch(name, offset, bytes);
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

// An indexed file "R.DAT" of four slots keyed by r_name (S40) with r_text (S10), on the
// modules that Base starts.
template <class Base>
class SmallFileTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    vars::V_DEFLIST("r_name|S40],r_text|S10]");
  }
  static void open(XSAM& x) {
    x.INIT("r_name", field_list("r_name,r_text"), "R.DAT", "Probe", 4, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
  }
};

// The block file of the dunning texts, "2_MTEX.DAT" (mt_titel S40, mt_text S64[16]), on the
// modules that Base starts.
template <class Base>
class BlockFileTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    vars::V_DEFLIST("mt_titel|S40],mt_text|S64[16]");
  }
  static void create(BRAM& b, std::int32_t count = 4) {
    BRAM_INIT(b, field_list("mt_titel,mt_text"), "2_MTEX.DAT", "KORV+ Mahntexte", count);
    ASSERT_EQ(b.error_code, 0);
    BRAM_OPEN(b, false);
    ASSERT_EQ(b.error_code, 0);
  }
};

}  // namespace recfiles::testing
