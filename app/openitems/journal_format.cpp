// The line format of the invoice journal: one reader and one writer for every module.
#include <cerrno>
#include <cmath>
#include <optional>

#include "app/openitems/openitems.h"
#include "platform/dos_files.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

// 1-based first position and width of each field.
struct Field {
  int position;
  int width;
};
constexpr Field kMarker{1, 2}, kNumber{3, 8}, kDate{11, 8}, kName{19, 40}, kDocument{59, 40};
constexpr int kFirstAmount = 99, kAmountWidth = 11;

constexpr char kEndOfFile = 0x1A;  // a DOS editor may end a text file with Ctrl-Z
// The journal is read only this far; at 177 bytes a line that is over a million bookings.
constexpr std::size_t kReadLimit = 256u << 20;

// The field of a line at least kJournalLineLength long.
std::string_view field(std::string_view text, Field f) {
  return text.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
}

// An amount field read as the writer lays it out, blanks, an optional "-", digits, "." and
// 2 decimals: its value is its cents over 100, the one correctly rounded division that
// TEXT_TO_REAL makes of it too. It is that value's own text unless a digit leads the whole
// part with "0" or a zero is signed.
struct WrittenAmount {
  double value;
  bool own_text;
};
std::optional<WrittenAmount> written_amount(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  const bool negative = i < f.size() && f[i] == '-';
  if (negative) ++i;
  const std::size_t point = f.size() - 3;
  if (i >= point || f[point] != '.') return std::nullopt;
  const bool leading_zero = f[i] == '0' && i + 1 != point;
  std::uint64_t cents = 0;
  for (; i < f.size(); ++i) {
    if (i == point) continue;
    if (f[i] < '0' || f[i] > '9') return std::nullopt;
    cents = cents * 10 + static_cast<unsigned>(f[i] - '0');
  }
  const double value = static_cast<double>(cents) / 100;
  return WrittenAmount{negative ? -value : value, !leading_zero && !(negative && cents == 0)};
}

// Amount field k of a line at least kJournalLineLength long, into its value and, where it
// is the value's own text, that text.
void read_amount(std::string_view text, int k, double& value, std::string_view& as_written) {
  const std::string_view f =
      text.substr(static_cast<std::size_t>(kFirstAmount - 1 + k * kAmountWidth), static_cast<std::size_t>(kAmountWidth));
  // The zero of every rate a line does not use, the most frequent field, is known at once.
  static constexpr std::string_view kWrittenZero = "       0.00";
  as_written = {};
  if (f == kWrittenZero) {
    value = 0;
    as_written = f;
    return;
  }
  if (const std::optional<WrittenAmount> written = written_amount(f)) {
    value = written->value;
    if (written->own_text) as_written = f;
    return;
  }
  value = runtime::TEXT_TO_REAL(f);
  if (!std::isfinite(value)) value = 0;
}

// The fields in place. A short line is read from its copy in padded, filled up with blanks:
// its missing texts are blanks, and its missing amounts 0 (the blanks after a cut amount end
// its number as the line's end does).
void parse_in_place(std::string_view text, std::string& padded, JournalLineView& line) {
  if (text.size() < kJournalLineLength) {
    padded.assign(text).resize(kJournalLineLength, ' ');
    text = padded;
  }
  line.marker = field(text, kMarker);
  line.number = field(text, kNumber);
  line.date = field(text, kDate);
  line.name = field(text, kName);
  line.document = field(text, kDocument);
  read_amount(text, 0, line.final_amount, line.amounts_as_written[0]);
  for (std::size_t k = 0; k < 3; ++k) {
    read_amount(text, static_cast<int>(1 + k), line.base[k], line.amounts_as_written[1 + k]);
    read_amount(text, static_cast<int>(4 + k), line.vat[k], line.amounts_as_written[4 + k]);
  }
}

std::string amount_text(double value) { return runtime::AMOUNT_TEXT(value, kAmountWidth, true); }

// A text field padded to its width, its control characters (line ends, an end mark) made
// blanks: a journal line is one line and never hides the file's end.
std::string text_field(std::string_view text, int width) {
  std::string out = vars::V_PAD(text, width);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

}  // namespace

std::string journal_line_text(const JournalLine& line) {
  std::string out = text_field(line.marker, kMarker.width) + text_field(line.number, kNumber.width) +
                    text_field(line.date, kDate.width) + text_field(line.name, kName.width) +
                    text_field(line.document, kDocument.width) + amount_text(line.final_amount);
  for (double b : line.base) out += amount_text(b);
  for (double v : line.vat) out += amount_text(v);
  return out;
}

JournalLine parse_journal_line(std::string_view text) {
  std::string padded;
  JournalLineView view;
  parse_in_place(text, padded, view);
  JournalLine line;
  line.marker = view.marker;
  line.number = view.number;
  line.date = view.date;
  line.name = view.name;
  line.document = view.document;
  line.final_amount = view.final_amount;
  line.base = view.base;
  line.vat = view.vat;
  return line;
}

namespace {

// The end mark counts only as the file's last byte, as the appender takes it.
std::string_view without_end_mark(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == kEndOfFile) bytes.remove_suffix(1);
  return bytes;
}

// The line that begins at at, without its line end, and at moved past its end; nothing when
// no complete line is left.
std::optional<std::string_view> next_line(std::string_view bytes, std::size_t& at) {
  const std::size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view text = bytes.substr(at, end - at);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  at = end + 1;
  return text;
}

}  // namespace

JournalReader::JournalReader(std::string bytes) : bytes_(std::move(bytes)) {
  bytes_.resize(without_end_mark(bytes_).size());
}

bool JournalReader::next(JournalLineView& line) {
  const std::optional<std::string_view> text = next_line(bytes_, at_);
  if (text) parse_in_place(*text, padded_, line);
  return text.has_value();
}

std::vector<JournalLine> parse_journal(std::string_view bytes) {
  bytes = without_end_mark(bytes);
  std::vector<JournalLine> lines;
  lines.reserve(bytes.size() / (kJournalLineLength + 2) + 1);
  std::size_t at = 0;
  while (const std::optional<std::string_view> text = next_line(bytes, at))
    lines.push_back(parse_journal_line(*text));
  return lines;
}

std::string read_journal_bytes() {
  if (!runtime::FILE_EXISTS(kJournalFile)) return {};
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kJournalFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  return bytes;
}

std::vector<JournalLine> read_journal() { return parse_journal(read_journal_bytes()); }

int append_journal_line(const JournalLine& line) {
  // A link or a directory in place of the journal is refused as access denied (5).
  return platform::append_line(kJournalFile, journal_line_text(line) + "\r\n", kEndOfFile);
}

}  // namespace app::openitems
