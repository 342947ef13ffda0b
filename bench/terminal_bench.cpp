// The terminal console on a pseudo-terminal: how many bytes an edited field costs the
// terminal, and how long a lone ESC takes to be reported.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/terminal_pty.h"
#include "platform/terminal_session.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/line_editor.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace {

using platform::testing::Pty;

constexpr const char* kTerms[] = {"xterm-256color", "xterm", "screen-256color", "linux"};

// Passes everything to the terminal console and notes the size of the pty output after
// each image, so that the bytes of every single image can be told apart.
class MeasuredConsole : public platform::Console {
 public:
  MeasuredConsole(platform::TerminalConsole& inner, Pty& pty) : inner_(inner), pty_(pty) {}

  platform::DisplayKind display_kind() const override { return inner_.display_kind(); }
  void present(const std::uint8_t* image) override {
    inner_.present(image);
    after_present.push_back(pty_.sync());
  }
  std::optional<std::string> read_key(bool wait) override { return inner_.read_key(wait); }
  void beep() override { inner_.beep(); }
  void write_stdout(std::string_view bytes) override { inner_.write_stdout(bytes); }
  void restore() override { inner_.restore(); }

  std::vector<std::size_t> after_present;

 private:
  platform::TerminalConsole& inner_;
  Pty& pty_;
};

platform::TerminalOptions on_pty(Pty& pty, const char* term) {
  platform::TerminalOptions o;
  o.in_fd = o.out_fd = pty.slave();
  o.term = term;
  return o;
}

// Typing 60 characters into a 60-wide field of the line editor. Counted are the bytes of
// the 60 images that follow the typed characters; the image that first shows the field is
// not (nor the first full draw of the screen before).
void BM_TypingIntoLineEditor(benchmark::State& state) {
  const char* term = kTerms[state.range(0)];
  state.SetLabel(term);
  Pty pty(25, 80);
  auto terminal = platform::open_terminal_session(on_pty(pty, term));
  MeasuredConsole console(*terminal, pty);
  runtime::ScopedContext scope(console);
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  runtime::RUN_MODULES("", "");
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Kunde bearbeiten:\\Name\\Strasse\\Ort\\");
  runtime::present_screen();
  const double full_draw_bytes = static_cast<double>(console.after_present.back());

  constexpr std::string_view kTyped =
      "Musterfirma Beispiel GmbH & Co. KG, Hauptstrasse 12, 12345 X";
  static_assert(kTyped.size() == 60);
  const std::string typed(kTyped);
  std::size_t bytes = 0, characters = 0;
  for (auto _ : state) {
    console.after_present.clear();
    std::string field(60, ' ');
    int leaving_key = 0;
    pty.type(typed + "\r");
    runtime::EDIT_LINE(10, 20, field, leaving_key);
    const auto& sizes = console.after_present;
    if (sizes.size() != typed.size() + 1 || leaving_key != 13 || field != typed) {
      state.SkipWithError("the line editor did not take the 60 characters");
      break;
    }
    bytes += sizes.back() - sizes.front();
    characters += typed.size();
  }
  state.counters["bytes_per_char"] = characters ? double(bytes) / double(characters) : 0.0;
  state.counters["first_full_draw_bytes"] = full_draw_bytes;
  state.counters["full_redraws_after_first"] = terminal->full_redraws() - 1;
  terminal->restore();
}
BENCHMARK(BM_TypingIntoLineEditor)->DenseRange(0, 3)->Iterations(20)->Unit(benchmark::kMillisecond);

// A lone ESC: from the moment its byte can be read on the terminal side to read_key
// returning it (the time the pty takes to pass the byte on is not the console's).
// end_to_end_ms counts from writing it into the master side.
void BM_LoneEscLatency(benchmark::State& state) {
  Pty pty(25, 80);
  auto console = platform::open_terminal_session(on_pty(pty, "xterm-256color"));
  double worst = 0, worst_end_to_end = 0, sum_end_to_end = 0;
  for (auto _ : state) {
    const auto written = std::chrono::steady_clock::now();
    pty.type("\x1b");
    pollfd arrived{pty.slave(), POLLIN, 0};
    ::poll(&arrived, 1, -1);
    const auto t0 = std::chrono::steady_clock::now();
    const auto key = console->read_key(true);
    const auto t1 = std::chrono::steady_clock::now();
    if (key != "\x1b") {
      state.SkipWithError("no ESC key");
      break;
    }
    const std::chrono::duration<double> took = t1 - t0, end_to_end = t1 - written;
    state.SetIterationTime(took.count());
    worst = std::max(worst, took.count());
    worst_end_to_end = std::max(worst_end_to_end, end_to_end.count());
    sum_end_to_end += end_to_end.count();
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["end_to_end_mean_ms"] =
      state.iterations() ? sum_end_to_end * 1000 / double(state.iterations()) : 0.0;
  state.counters["end_to_end_worst_ms"] = worst_end_to_end * 1000;
}
BENCHMARK(BM_LoneEscLatency)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// For comparison: a whole cursor-key sequence needs no wait.
void BM_CursorKeyLatency(benchmark::State& state) {
  Pty pty(25, 80);
  auto console = platform::open_terminal_session(on_pty(pty, "xterm-256color"));
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pty.type("\x1b[A");
    const auto key = console->read_key(true);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    if (key != std::string("\0H", 2)) {
      state.SkipWithError("no Up key");
      break;
    }
    state.SetIterationTime(took.count());
  }
}
BENCHMARK(BM_CursorKeyLatency)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
