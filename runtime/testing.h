// Test support: a fresh context on a headless console with the runtime started as a
// program starts it. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date.h"
#include "platform/headless_console.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace runtime::testing {

// A private temporary directory that is the working directory while the object lives.
class TempDir {
 public:
  TempDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalis-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static void write(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Overwrites bytes of an existing file from offset on, leaving the rest as it is.
  static void patch(const std::string& name, std::int64_t offset, std::string_view bytes) {
    std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A date as the program's date variable holds it: day, month and the year's last two digits,
// each in two digits with a leading zero, separated by points ("05.03.30").
inline std::string two_digit_date(const platform::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", d.day % 100, d.month % 100, d.year % 100);
  return text;
}

// A readable, stable test-case name for a text: letters and digits kept, "-" as "Minus",
// every other character as "_"; an empty text is "Empty".
inline std::string case_name(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string out;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += c;
    else if (c == '-')
      out += "Minus";
    else
      out += '_';
  }
  return out;
}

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
