// A BRAM block file, opened as KORVALIS opens its dunning texts: BRAM_INIT_EXISTING, then
// BRAM_OPEN. A file that opens has records read and written back, is closed, and must
// open again.
#include <algorithm>

#include "fuzz/recfiles_fuzz.h"

namespace {

using recfiles::BRAM;

constexpr const char* kName = "FUZZ.DAT";

bool ok(BRAM& b) {
  fuzz::trace("BRAM: " + std::to_string(b.error_code) + " " + b.error_argument);
  if (b.error_code == 0) return true;
  recfiles::BRAM_REPORT(b);
  return false;
}

void use(BRAM& b) {
  const std::int32_t n = b.record_count;
  for (std::int32_t r : {0, 1, 2, 3, n - 1, n, n + 1}) {
    recfiles::BRAM_GET(b, r);
    if (b.error_code != 0) continue;
    recfiles::BRAM_REWRITE(b);
    ok(b);
  }
  recfiles::BRAM_CLEARVARS(b);
  recfiles::BRAM_WRITE(b, std::min<std::int32_t>(n, 2));
  ok(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file(kName, fuzz::bytes_of(data, size));
  fuzz::Session session(fuzz::kRecfilesKeys);
  if (!fuzz::start_recfiles(session)) return 0;
  fuzz::run_orderly([] {
    {
      BRAM b;
      recfiles::BRAM_INIT_EXISTING(b, kName);
      if (!ok(b)) return;
      recfiles::BRAM_OPEN(b, false);
      if (!ok(b)) return;
      use(b);
      recfiles::BRAM_CLOSE(b);
      fuzz::check(b.error_code == 0, "BRAM_CLOSE failed on a file that opened");
    }
    BRAM again;
    recfiles::BRAM_INIT_OPEN(again, kName, true);
    fuzz::check(again.error_code == 0, "a block file that opened and closed does not open again");
    recfiles::BRAM_GET(again, 1);
    recfiles::BRAM_CLOSE(again);
  });
  return 0;
}
