#include "app/customers/customer_number.h"

#include <cerrno>
#include <cstdint>

#include "app/customers/customers.h"
#include "platform/dos_files.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/startup.h"

namespace app::customers {

namespace {

constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kReadLimit = 4096;  // the number line needs a handful of bytes
// A line ends at LF; a DOS editor may end a text file with Ctrl-Z.
constexpr std::string_view kLineEnds = "\n\x1A";
constexpr std::int32_t kLastNumber = 9999;

// The bytes at the start of an existing file; a failed read is fatal.
std::string read_start(std::string_view name, std::size_t limit) {
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(name, limit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  return bytes;
}

}  // namespace

std::string first_line(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find_first_of(kLineEnds));
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  return std::string(bytes.substr(0, kLineLimit));
}

std::string number_after(std::string_view last) {
  std::int32_t n = std::int32_t{runtime::TEXT_TO_INT(last)} + 1;
  // A blank number stands for "no customer" elsewhere, so it is never given out.
  if (n < 1 || n > kLastNumber) n = 1;
  return runtime::NUMBER_TEXT(n, 4, 0);
}

std::string NEXT_CUSTOMER_NUMBER() {
  std::string last;
  if (runtime::FILE_EXISTS(kNumberFile))
    last = first_line(read_start(kNumberFile, kReadLimit));
  else if (runtime::FILE_EXISTS(kLegacyNumberFile))
    last = read_start(kLegacyNumberFile, 4);
  const std::string next = number_after(last);
  // The new number goes into a file beside the old one that then takes its name: a program
  // killed meanwhile leaves the old number, never an empty file that would start the
  // numbers again at 1.
  if (const int e = platform::replace_whole_file(kNumberFile, next + "\r\n"); e != 0)
    runtime::RUN_ERROR(e);
  return next;
}

}  // namespace app::customers
