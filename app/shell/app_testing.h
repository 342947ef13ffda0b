// Test support for the application shell: the toolkit started as the program starts it, in
// a private working directory, and consoles that see what a long run draws. Include only
// from tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/shell.h"
#include "masks/masks.h"
#include "platform/headless_console.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace app::testing {

// Every module initialised in the program's order and started.
inline void start_toolkit() {
  init_modules();
  runtime::RUN_MODULES("", "");
}

// The text of a row of an image.
inline std::string image_row(const std::vector<std::uint8_t>& image, int row, int column = 0,
                             int count = 80) {
  std::string out;
  for (int c = column; c < column + count && c < 80; ++c)
    out.push_back(static_cast<char>(image[static_cast<std::size_t>(2 * (row * 80 + c))]));
  return out;
}

// The whole screen of an image, rows joined by line ends.
inline std::string image_text(const std::vector<std::uint8_t>& image) {
  std::string out;
  for (int r = 0; r < 25; ++r) out += image_row(image, r) + "\n";
  return out;
}

// A headless console that also notes, at every look for a waiting key (the progress loops
// of creation and reorganisation look once per record), the title and the bottom line of
// the progress box as the screen image holds them, each change once.
class ProgressWatchingConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    if (!wait && runtime::has_context()) {
      const std::string seen =
          trimmed(runtime::row_text(4)) + " | " + trimmed(runtime::row_text(9));
      if (boxes.empty() || boxes.back() != seen) boxes.push_back(seen);
    }
    return HeadlessConsole::read_key(wait);
  }

  std::vector<std::string> boxes;

 private:
  static std::string trimmed(std::string t) {
    const std::size_t first = t.find_first_not_of(" \xDB\xDC");  // blanks and the frame
    if (first == std::string::npos) return {};
    t.erase(0, first);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

// A console whose keys are read only where the program waits for one: the ESC polls of
// long runs see no key, so keys typed ahead reach the prompts they are meant for.
class KeysAtWaitsConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    if (!wait) return std::nullopt;
    return HeadlessConsole::read_key(wait);
  }
};

// Another run of the program in the same process and directory: a context of its own with
// its own variables and file objects.
class OtherRun {
 public:
  OtherRun() : scope_(console) { start_toolkit(); }
  ProgressWatchingConsole console;

 private:
  runtime::ScopedContext scope_;
};

inline std::string file_bytes(const std::string& name) { return runtime::testing::TempDir::read(name); }

inline void patch_file(const std::string& name, std::int64_t offset, std::string_view bytes) {
  runtime::testing::TempDir::patch(name, offset, bytes);
}

// The program's toolkit started on a headless console in a fresh working directory.
class AppTest : public runtime::testing::RuntimeTest {
 protected:
  void SetUp() override { start_toolkit(); }

  // The screen as the user saw it at the latest key wait.
  std::string screen_at_wait() const {
    const auto& waits = console.images_at_waits();
    return waits.empty() ? std::string() : image_text(waits.back());
  }

  runtime::testing::TempDir dir;
};

}  // namespace app::testing
