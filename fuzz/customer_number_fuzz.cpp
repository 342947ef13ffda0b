// The customer number file "2_KDNR.DAT", read by NEXT_CUSTOMER_NUMBER at every new customer.
// Whatever it holds, the number given out is a number 1..9999 in width 4, the file holds it
// as its one line afterwards, and the next number follows it.
#include <string>

#include "app/customers/customer_number.h"
#include "app/customers/customers.h"
#include "fuzz/fuzz_support.h"
#include "runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file(std::string(app::customers::kNumberFile), bytes);
  fuzz::Session session;
  if (!session.start()) return 0;
  fuzz::run_orderly([&] {
    const std::string line = app::customers::first_line(bytes);
    fuzz::check(line.size() <= 255 && line.find_first_of("\n\x1A") == std::string::npos,
                "the first line runs past its end");
    const std::string number = app::customers::NEXT_CUSTOMER_NUMBER();
    const int n = runtime::TEXT_TO_INT(number);
    fuzz::check(number.size() == 4 && n >= 1 && n <= 9999 &&
                    number == runtime::NUMBER_TEXT(n, 4, 0),
                "a number outside 1..9999 or not in width 4: \"" + number + "\"");
    fuzz::check(fuzz::read_file(std::string(app::customers::kNumberFile)) == number + "\r\n",
                "the number file does not hold the number given out");
    fuzz::check(app::customers::NEXT_CUSTOMER_NUMBER() == app::customers::number_after(number),
                "the next number does not follow the one written");
  });
  return 0;
}
