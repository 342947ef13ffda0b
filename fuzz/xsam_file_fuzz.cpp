// An XSAM file (any of the three header kinds), opened as KORVALIS opens its data files:
// INIT_EXISTING, then OPEN_IO, which rebuilds the tables when the status byte or the tables
// ask for it. A file that opens is used as the application uses it: every index walked both
// ways, searched, a record added and deleted, closed. It must then hold the status "J" and
// open again, also with the keys held in memory.
#include "fuzz/recfiles_fuzz.h"

namespace {

using recfiles::XSAM;

constexpr const char* kName = "FUZZ.DAT";

// Reports a failure as the application does and says whether the step succeeded.
bool ok(XSAM& x) {
  fuzz::trace(x.error_source() + ": " + std::to_string(x.error_code()) + " " + x.error_argument());
  if (x.error_code() == 0) return true;
  recfiles::XSAM_REPORT(x);
  return false;
}

void walk(XSAM& x) {
  const std::int64_t capacity = x.capacity();
  for (int i = 1; i <= x.index_count(); ++i) {
    std::int64_t seen = 0;
    for (x.FIRST(i); x.error_code() == 0; x.PLUS())
      fuzz::check(++seen <= capacity, "an index lists more records than the file has slots");
    seen = 0;
    for (x.LAST(i); x.error_code() == 0; x.MINUS())
      fuzz::check(++seen <= capacity, "an index lists more records than the file has slots");
    x.SUCHE(i, "M");
    x.POS(i, "A", recfiles::PosMode::kAtLeast);
    x.EXIST(i, std::string(80, 'z'));
  }
}

// A new record with a key of its own, then the first record of index 1 deleted.
void change(XSAM& x) {
  x.CLEARVARS();
  const vars::Descriptor& key = vars::descriptor(x.key_variable(1));
  vars::V_SET(key.name(), 1, "FUZZ");
  x.ADDREC();
  if (!ok(x)) return;
  x.FIRST(1);
  if (!ok(x)) return;
  x.DELREC();
  ok(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file(kName, fuzz::bytes_of(data, size));
  fuzz::Session session(fuzz::kRecfilesKeys);
  if (!fuzz::start_recfiles(session)) return 0;
  fuzz::run_orderly([] {
    {
      XSAM x;
      x.INIT_EXISTING(kName, true);
      if (!ok(x)) return;
      x.OPEN_IO(false);
      if (!ok(x)) return;
      walk(x);
      change(x);
      x.CLOSE();
      fuzz::check(x.error_code() == 0, "CLOSE failed on a file that opened");
    }
    fuzz::check(fuzz::file_status(kName) == "J", "a closed file is not marked consistent");
    XSAM again;
    again.INIT_OPEN(kName, false, false);
    fuzz::check(again.error_code() == 0, "a file that opened and closed does not open again");
    walk(again);
    again.CLOSE();
    fuzz::check(again.error_code() == 0, "CLOSE failed on the file opened again");
  });
  return 0;
}
