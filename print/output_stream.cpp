// DRUCKAUSGABE: a text stream whose buffer of 128 bytes is handed to the driver after
// every write operation (the stream is unit-buffered) and whenever it is full; and print
// text handed to the driver without it.
#include <algorithm>

#include "print/postscript.h"
#include "print/print.h"

namespace print {

namespace {

constexpr unsigned char kFirstPrintable = 0x20, kLastPrintable = 0x7E;

// Every character of the piece lies in [first, last]: each one's distance above first,
// counted modulo 256, is at most last - first. One maximum over the piece, without an early
// exit, which the compiler turns into wide operations.
bool all_within(std::string_view piece, unsigned char first, unsigned char last) {
  unsigned char farthest = 0;
  for (char c : piece)
    farthest = std::max(farthest, static_cast<unsigned char>(static_cast<unsigned char>(c) - first));
  return farthest <= last - first;
}

// The piece needs no translation: the driver sends each of its characters as itself.
bool sent_as_it_stands(const PrintState& s, std::string_view piece) {
  return s.plain_characters ||
         (s.printable_as_they_are && all_within(piece, s.itself_first, s.itself_last));
}

// Appends the piece as its character-table entries to run. Nearly every entry is one byte:
// the piece is translated through the flat table in one pass without branches, and only a
// piece with a character of another entry length is put together entry by entry.
void append_translated(const PrintState& s, std::string_view piece, std::string& run) {
  const std::size_t start = run.size();
  run.resize(start + piece.size());
  char* out = run.data() + start;
  bool one_byte_each = true;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    out[i] = s.one_byte_entry[c];
    one_byte_each &= s.has_one_byte_entry[c];
  }
  if (!one_byte_each) {
    run.resize(start);
    for (char c : piece) run.append(s.driver.characters[static_cast<unsigned char>(c)]);
  }
}

// The output routine: PostScript text output, or each byte as its character-table entry,
// as one run.
void deliver(PrintState& s, std::string_view piece) {
  if (!s.stream_open) {
    s.fehler = -1;
    return;
  }
  if (s.postscript) {
    s.postscript->text(piece);
    return;
  }
  if (sent_as_it_stands(s, piece)) {
    send_text(s, piece);
    return;
  }
  s.translated.clear();
  append_translated(s, piece, s.translated);
  send_text(s, s.translated);
}

}  // namespace

void take_character_table(PrintState& s) {
  auto itself = [&s](int c) {
    const std::string& entry = s.driver.characters[static_cast<std::size_t>(c)];
    return entry.size() == 1 && static_cast<unsigned char>(entry[0]) == c;
  };
  for (std::size_t c = 0; c < s.driver.characters.size(); ++c) {
    const std::string& entry = s.driver.characters[c];
    s.has_one_byte_entry[c] = entry.size() == 1;
    s.one_byte_entry[c] = entry.empty() ? '\0' : entry[0];
  }
  s.printable_as_they_are = true;
  for (int c = kFirstPrintable; c <= kLastPrintable; ++c) s.printable_as_they_are &= itself(c);
  int first = kFirstPrintable, last = kLastPrintable;
  while (first > 0 && itself(first - 1)) --first;
  while (last < kCharCount - 1 && itself(last + 1)) ++last;
  s.itself_first = static_cast<unsigned char>(first);
  s.itself_last = static_cast<unsigned char>(last);
  s.plain_characters = s.printable_as_they_are && first == 0 && last == kCharCount - 1;
}

OutputBuffer::OutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

void OutputBuffer::hand_over() {
  const auto n = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // Nothing writes to the stream while a piece is delivered, so it is read in place.
  if (n != 0) deliver(state(), std::string_view(buffer_.data(), n));
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  hand_over();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int OutputBuffer::sync() {
  hand_over();
  return 0;
}

std::ostream& DRUCKAUSGABE() { return state().stream; }

void print_text(std::string_view text) {
  PrintState& s = state();
  // Whatever the stream still holds goes first.
  s.buffer.pubsync();
  if (text.empty()) return;
  // Pieces or one run: the bytes, the page prompt before the first of them and the error
  // window with its retry of the rest are the same, but the renderer draws each piece.
  if (!s.postscript) {
    deliver(s, text);
    return;
  }
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, OutputBuffer::kSize);
    deliver(s, piece);
    text.remove_prefix(piece.size());
  }
}

void print_line(std::string_view text) {
  print_lines(std::span<const std::string_view>(&text, 1));
}

void print_lines(std::span<const std::string_view> lines) {
  PrintState& s = state();
  s.buffer.pubsync();
  if (!s.stream_open || s.postscript) {
    for (const std::string_view text : lines) {
      print_text(text);
      DR_SEQUENZ(slot::kNewLine);
    }
    return;
  }
  const std::string& line_end = s.driver.sequences[slot::kNewLine];
  std::string& run = s.translated;
  run.clear();
  for (const std::string_view text : lines) {
    if (sent_as_it_stands(s, text))
      run.append(text);
    else
      append_translated(s, text, run);
    run += line_end;
  }
  send_text(s, run);
}

}  // namespace print
