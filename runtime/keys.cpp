#include "runtime/keys.h"

#include <chrono>

#include "platform/coarse_clock.h"
#include "platform/dos_files.h"
#include "platform/key_decoder.h"
#include "runtime/context.h"
#include "runtime/screen.h"

namespace runtime {

namespace {

// Writes the 4000 bytes of the screen image to HC<n>.C80; a failure is silent, as a
// diagnostic dump must never stop the program.
void screen_dump() {
  auto& s = ctx().rt;
  const std::string name = "HC" + std::to_string(s.screen_dump_counter) + ".C80";
  (void)platform::write_whole_file(name, std::string_view(reinterpret_cast<const char*>(s.image.data()),
                                                    s.image.size()));
  ++s.screen_dump_counter;
}

bool is_dump_key(const std::string& k) {
  return ctx().rt.diagnostic_mode && k == key::extended(key::kAltF10);
}

}  // namespace

std::string READ_KEY() {
  for (;;) {
    // Before the start procedure attaches the screen, output is plain text on the terminal
    // (the diagnostic listing); showing the image then would hide it.
    if (ctx().rt.output_attached) present_screen();
    std::optional<std::string> k = ctx().console.read_key(true);
    ++ctx().rt.key_waits;
    if (!k) continue;
    if (is_dump_key(*k)) {
      screen_dump();
      continue;
    }
    if (*k == platform::kBellKey) {
      BEEP();
      continue;
    }
    return *k;
  }
}

std::string POLL_KEY() {
  // Long runs poll for ESC between steps; showing the image at most every 20 ms keeps
  // their progress visible without presenting it thousands of times a second. The clock
  // is read at its tick's resolution, which a 20 ms throttle does not notice, as a poll
  // between two records must cost next to nothing.
  auto& last = ctx().rt.last_poll_present;
  const auto now = platform::coarse_now();
  if (ctx().rt.output_attached && now - last >= std::chrono::milliseconds(20)) {
    present_screen();
    last = now;
  }
  std::optional<std::string> k = ctx().console.read_key(false);
  if (!k) return {};
  if (is_dump_key(*k)) {
    screen_dump();
    return {};
  }
  if (*k == platform::kBellKey) {
    BEEP();
    return {};
  }
  return *k;
}

void WAIT_KEY() { READ_KEY(); }

bool ESC_KEY() { return READ_KEY() == std::string(1, key::kEsc); }

void BEEP() { ctx().console.beep(); }

}  // namespace runtime
