// The colour file (program name + ".VID"), read by the runtime's start procedure: then
// every role is drawn on the screen, in the colour and in the monochrome display.
#include "fuzz/fuzz_support.h"
#include "runtime/colours.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace {

void draw_every_role() {
  runtime::CLEAR_SCREEN();
  for (int role = 0; role <= 64; ++role) {
    runtime::USE_ROLE(role);
    runtime::WRITE_AT(role % 25, (role / 25) * 27, "Rolle " + std::to_string(role));
  }
  runtime::MESSAGE_BOX(0, 0, "Farben:\\<1> Eins\\<0> Zur\x81" "ck\\");
  runtime::present_screen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file("VOXRAN.VID", fuzz::bytes_of(data, size));
  for (const char* display : {"CO80", "MO80"}) {
    fuzz::Session session;
    if (!session.start({}, {display})) continue;
    fuzz::run_orderly(draw_every_role);
  }
  return 0;
}
