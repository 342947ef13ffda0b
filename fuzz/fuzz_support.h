// Support for the fuzz targets: a private working directory per process, and one fresh
// program context per input, started as the programs start their modules.
//
// A target writes the fuzzer's bytes to a file in the working directory and runs the real
// reader on it. Readers that show a message box wait for keys: a few are queued and after
// them the input ends, so a read past the queue ends the run like a hang-up instead of
// failing. The program's orderly ends (HALT, the fatal-error screen) are accepted while
// fuzzing; with KORVALIS_FUZZ_STRICT=1 in the environment they abort, which shows the
// inputs that stop the program (run_all.sh runs the regression inputs so).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "platform/headless_console.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace fuzz {

// Aborts with a message: what the sanitizers and libFuzzer report as a crash.
[[noreturn]] inline void fault(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void check(bool ok, std::string_view what) {
  if (!ok) fault(what);
}

// The private directory of this process: created on first use with mkdtemp, made the
// working directory, removed at exit. The path is never destroyed, so that the exit
// handler, which runs after the destructors of static objects, can still read it.
inline const std::filesystem::path& work_dir() {
  static const std::filesystem::path* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalis-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fault("mkdtemp failed");
    std::filesystem::current_path(pattern);
    return new std::filesystem::path(pattern);
  }();
  static const bool removed_at_exit = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::current_path("/", ec);
      std::filesystem::remove_all(*dir, ec);
    });
    return true;
  }();
  (void)removed_at_exit;
  return *dir;
}

// Empties the working directory, so that no input sees the files of the one before.
inline void clear_work_dir() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(work_dir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  std::filesystem::current_path(work_dir(), ec);
}

inline void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(work_dir() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("cannot write the input file");
}

inline std::string read_file(const std::string& name) {
  std::ifstream in(work_dir() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline bool strict() {
  static const bool on = [] {
    const char* v = std::getenv("KORVALIS_FUZZ_STRICT");
    return v != nullptr && std::string_view(v) == "1";
  }();
  return on;
}

// With KORVALIS_FUZZ_TRACE=1 a target says what became of an input (for looking at seeds
// and crashes by hand).
inline void trace(const std::string& what) {
  static const bool on = [] {
    const char* v = std::getenv("KORVALIS_FUZZ_TRACE");
    return v != nullptr && std::string_view(v) == "1";
  }();
  if (on) std::fprintf(stderr, "trace: %s\n", what.c_str());
}

// What the program last wrote on row 24, where a fatal message of the variables stands.
inline std::string last_row() {
  if (!runtime::has_context()) return {};
  std::string row = runtime::row_text(24);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Runs part of a program. Its orderly ends return here: the end of the queued keys always;
// HALT and the fatal-error screen abort in strict mode, since no file may stop a program.
inline void run_orderly(const std::function<void()>& body) {
  try {
    body();
  } catch (const runtime::ProgramEnd& end) {
    const std::string what = "the program ended (HALT " + std::to_string(end.exit_code) + "): " + last_row();
    trace(what);
    if (strict()) fault(what);
  } catch (const runtime::RunError& error) {
    const std::string what = "run-time error " + std::to_string(error.error_number);
    trace(what);
    if (strict()) fault(what);
  } catch (const platform::InputEnded&) {
    trace("input ended: the program waited for more keys than were queued");
  }
}

// Keys every session has queued before its input ends: ENTER answers a message box, and
// it is no ESC, so that a progress box polling for ESC goes on.
inline constexpr int kQueuedKeys = 16;

// One fresh context on a headless console (a colour one unless another console type is
// given). start() registers the module initialisations given (after VOXRAN and WINDOWS)
// and runs RUN_MODULES, as a program does; files the start reads must be written before.
template <class ConsoleType>
class BasicSession {
 public:
  explicit BasicSession(int queued_keys = kQueuedKeys) : scope_(console) {
    for (int i = 0; i < queued_keys; ++i) console.type_key("\r");
    console.end_input();
  }
  BasicSession(const BasicSession&) = delete;
  BasicSession& operator=(const BasicSession&) = delete;

  // True when the modules started; false when the start itself ended the program.
  // before_run runs between the initialisations and RUN_MODULES (the title picture's place).
  bool start(const std::vector<void (*)()>& module_inits = {}, std::vector<std::string> arguments = {},
             const std::function<void()>& before_run = {}) {
    bool started = false;
    run_orderly([&] {
      runtime::ctx().rt.arguments = std::move(arguments);
      runtime::VOXRAN_INIT();
      runtime::WINDOWS_INIT();
      for (auto init : module_inits) init();
      if (before_run) before_run();
      runtime::RUN_MODULES("", "");
      started = true;
    });
    return started;
  }

  ConsoleType console;

 private:
  runtime::ScopedContext scope_;
};

using Session = BasicSession<platform::HeadlessConsole>;

}  // namespace fuzz

// The targets work in their private directory, but libFuzzer reads and writes the corpus,
// dictionaries and crashing inputs by the names it was given: those become absolute before
// the working directory changes, and crashing inputs land in the directory the run started
// in unless told otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> strings;
  static std::vector<char*> pointers;
  const std::filesystem::path start = std::filesystem::current_path();
  bool artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    if (i > 0 && !a.empty() && a[0] != '-') a = std::filesystem::absolute(a).string();
    for (std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
      if (a.rfind(flag, 0) != 0 || a.size() == flag.size()) continue;
      a = std::string(flag) + std::filesystem::absolute(a.substr(flag.size())).string();
      if (flag == "-artifact_prefix=") artifact_prefix = true;
    }
    strings.push_back(a);
  }
  if (!artifact_prefix) strings.push_back("-artifact_prefix=" + start.string() + "/");
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(strings.size());
  *argv = pointers.data();
  fuzz::work_dir();
  return 0;
}
