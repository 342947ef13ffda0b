#include "app/customers/customer_number.h"

#include <cerrno>
#include <cstdint>

#include <algorithm>

#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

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

// The highest customer number in the customer file. The scan leaves the record variables
// cleared, as a new entry begins with them.
std::int32_t highest_customer_number() {
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  std::int32_t highest = 0;
  for (file.FIRST(1); file.error_code() == 0; file.PLUS())
    highest = std::max<std::int32_t>(highest, runtime::TEXT_TO_INT(vars::V_GET(var::ku_id, 1)));
  file.CLEARVARS();
  return highest;
}

}  // namespace

bool holds_a_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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
  bool garbled = false;
  if (runtime::FILE_EXISTS(kNumberFile)) {
    last = first_line(read_start(kNumberFile, kReadLimit));
    // Starting again at 1 would hand out numbers in use: the customer file knows the last.
    if (!holds_a_number(last)) {
      garbled = true;
      last = runtime::NUMBER_TEXT(highest_customer_number(), 4, 0);
    }
  } else if (runtime::FILE_EXISTS(kLegacyNumberFile)) {
    last = read_start(kLegacyNumberFile, 4);
  }
  const std::string next = number_after(last);
  // The file is replaced as a whole: a failed write (a full disk) leaves the last number in
  // place, so that no number is given out twice after the next start.
  if (const int e = platform::write_whole_file(kNumberFile, next + "\r\n"); e != 0)
    runtime::RUN_ERROR(e);
  // Said once: the file holds a number again.
  if (garbled) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, "Kundennummer:\\Die Datei 2_KDNR.DAT enthielt keine Nummer.\\" +
                                   std::string("Die neue Nummer folgt auf die höchste\\"_cp) +
                                   "der Kundenkartei: " + next + "\\" +
                                   std::string("Bitte Taste drücken!\\"_cp));
    runtime::WAIT_KEY();
  }
  return next;
}

}  // namespace app::customers
