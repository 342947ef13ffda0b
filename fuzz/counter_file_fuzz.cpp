// "dr_count.dat", read by DR_ZAEHLER (the running number of device names with "*"): its
// result is always four digits 0001 .. 9999, and the file then holds that number.
#include <string>

#include "fuzz/fuzz_support.h"
#include "print/print.h"

namespace {

int checked_number(const std::string& text) {
  fuzz::check(text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos,
              "DR_ZAEHLER gave no four-digit number");
  const int n = std::stoi(text);
  fuzz::check(n >= 1 && n <= 9999, "DR_ZAEHLER gave a number outside 1 .. 9999");
  fuzz::check(fuzz::read_file("dr_count.dat") == std::to_string(n) + "\r\n",
              "dr_count.dat does not hold the number given");
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file("dr_count.dat", fuzz::bytes_of(data, size));
  fuzz::Session session;
  if (!session.start({print::DRUCKER_INIT})) return 0;
  fuzz::run_orderly([] {
    const int first = checked_number(print::DR_ZAEHLER());
    const int second = checked_number(print::DR_ZAEHLER());
    fuzz::check(second == (first == 9999 ? 1 : first + 1), "the counter did not count on by one");
  });
  return 0;
}
