// The line format of the invoice journal: one reader and one writer for every module.
#include <cerrno>
#include <cmath>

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

// The field, padded with blanks when the line ends within it.
void field(std::string_view text, Field f, std::string& out) {
  const auto start = static_cast<std::size_t>(f.position - 1);
  const auto width = static_cast<std::size_t>(f.width);
  out.assign(start < text.size() ? text.substr(start, width) : std::string_view{});
  out.resize(width, ' ');
}

// The field read in place: the blanks that pad a short line would end the number anyway.
double amount(std::string_view text, int k) {
  const auto start = static_cast<std::size_t>(kFirstAmount - 1 + k * kAmountWidth);
  const double value = start < text.size()
                           ? runtime::TEXT_TO_REAL(text.substr(start, static_cast<std::size_t>(kAmountWidth)))
                           : 0;
  return std::isfinite(value) ? value : 0;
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

void parse_journal_line(std::string_view text, JournalLine& line) {
  field(text, kMarker, line.marker);
  field(text, kNumber, line.number);
  field(text, kDate, line.date);
  field(text, kName, line.name);
  field(text, kDocument, line.document);
  line.final_amount = amount(text, 0);
  for (int k = 0; k < 3; ++k) {
    line.base[static_cast<std::size_t>(k)] = amount(text, 1 + k);
    line.vat[static_cast<std::size_t>(k)] = amount(text, 4 + k);
  }
}

JournalLine parse_journal_line(std::string_view text) {
  JournalLine line;
  parse_journal_line(text, line);
  return line;
}

namespace {

// The end mark counts only as the file's last byte, as the appender takes it.
std::string_view without_end_mark(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == kEndOfFile) bytes.remove_suffix(1);
  return bytes;
}

// Parses the line that begins at at into line and moves at past its end; false when no
// complete line is left.
bool parse_next_line(std::string_view bytes, std::size_t& at, JournalLine& line) {
  const std::size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) return false;
  std::string_view text = bytes.substr(at, end - at);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  parse_journal_line(text, line);
  at = end + 1;
  return true;
}

}  // namespace

JournalReader::JournalReader(std::string bytes) : bytes_(std::move(bytes)) {
  bytes_.resize(without_end_mark(bytes_).size());
}

bool JournalReader::next(JournalLine& line) { return parse_next_line(bytes_, at_, line); }

std::vector<JournalLine> parse_journal(std::string_view bytes) {
  bytes = without_end_mark(bytes);
  std::vector<JournalLine> lines;
  lines.reserve(bytes.size() / (kJournalLineLength + 2) + 1);
  std::size_t at = 0;
  for (JournalLine line; parse_next_line(bytes, at, line);) lines.push_back(line);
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
