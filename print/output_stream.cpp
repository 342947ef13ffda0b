// DRUCKAUSGABE: a text stream whose buffer of 128 bytes is handed to the driver after
// every write operation (the stream is unit-buffered) and whenever it is full; and print
// text handed to the driver in whole runs without it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "print/postscript.h"
#include "print/print.h"

namespace print {

namespace {

// True when none of the 8 bytes of w is below " " or above "~" (the bit tricks find a byte
// below n, or above n, in a word without looking at each).
bool printable_word(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  const std::uint64_t below_blank = (w - kOnes * ' ') & ~w & kHighBits;
  const std::uint64_t above_tilde = ((w + kOnes * (127 - '~')) | w) & kHighBits;
  return (below_blank | above_tilde) == 0;
}

// How many of the first bytes of text the table sends as themselves; printable text is
// looked at a word at a time.
std::size_t sent_as_themselves(const CharactersAsThemselves& table, std::string_view text) {
  std::size_t n = 0;
  while (n < text.size()) {
    if (table.printable && text.size() - n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + n, sizeof w);
      if (printable_word(w)) {
        n += 8;
        continue;
      }
    }
    for (const std::size_t word_end = std::min(text.size(), n + 8); n < word_end; ++n)
      if (!table.each[static_cast<unsigned char>(text[n])]) return n;
  }
  return n;
}

// Appends the piece as its character-table entries to run.
void append_translated(const PrintState& s, std::string_view piece, std::string& run) {
  while (!piece.empty()) {
    const std::size_t same = sent_as_themselves(s.as_themselves, piece);
    run.append(piece.substr(0, same));
    piece.remove_prefix(same);
    for (; !piece.empty() && !s.as_themselves.each[static_cast<unsigned char>(piece[0])]; piece.remove_prefix(1))
      run += s.driver.characters[static_cast<unsigned char>(piece[0])];
  }
}

// The output routine: PostScript text output, or each byte as its character-table entry.
void deliver(PrintState& s, std::string_view piece) {
  if (!s.stream_open) {
    s.fehler = -1;
    return;
  }
  if (s.postscript) {
    s.postscript->text(piece);
    return;
  }
  // The piece goes to the port as one run, as it stands when every byte is sent as itself.
  if (s.plain_characters || sent_as_themselves(s.as_themselves, piece) == piece.size()) {
    send_text(s, piece);
    return;
  }
  s.translated.clear();
  append_translated(s, piece, s.translated);
  send_text(s, s.translated);
}

// Text can bypass the stream: nothing of it is held, and the driver takes bytes.
bool bypasses_stream(const PrintState& s) { return s.stream_open && !s.postscript && !s.buffer.holds_text(); }

}  // namespace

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
  if (text.empty()) return;
  if (bypasses_stream(s))
    deliver(s, text);
  else
    s.stream << text << std::flush;
}

void print_line(std::string_view text) {
  PrintState& s = state();
  if (!bypasses_stream(s)) {
    print_text(text);
    DR_SEQUENZ(slot::kNewLine);
    return;
  }
  std::string& run = s.translated;
  run.clear();
  append_translated(s, text, run);
  run += s.driver.sequences[slot::kNewLine];
  send_text(s, run);
}

}  // namespace print
