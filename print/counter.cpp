// DR_ZAEHLER: the running number of "dr_count.dat" that replaces "*" in device names.
#include <charconv>
#include <optional>

#include "platform/dos_files.h"
#include "print/print.h"
#include "runtime/startup.h"

namespace print {

namespace {

constexpr std::string_view kCounterFile = "dr_count.dat";
constexpr int kLargest = 9999;
constexpr std::size_t kFirstLineMax = 256;

// The number on the first line, or nothing when that line is not a whole number.
std::optional<long> first_line_number(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n\x1a");
  std::string_view line = text.substr(0, end);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  long value = 0;
  const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (line.empty() || ec != std::errc() || ptr != line.data() + line.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string DR_ZAEHLER() {
  long n = 1;
  std::string text;
  if (platform::read_file_prefix(kCounterFile, kFirstLineMax, text)) {
    // A first line that is not a number, or one outside 1 .. 9998, starts again at 1.
    const std::optional<long> last = first_line_number(text);
    if (last && *last >= 0 && *last < kLargest) n = *last + 1;
  }
  const std::string digits = std::to_string(n);
  // A number that is not kept would be given out again and a print file of the last run
  // overwritten: a counter file that cannot be written ends the program like any text file.
  if (const int e = platform::write_whole_file(kCounterFile, digits + "\r\n"); e != 0)
    runtime::RUN_ERROR(e);
  return std::string(4 - digits.size(), '0') + digits;
}

}  // namespace print
