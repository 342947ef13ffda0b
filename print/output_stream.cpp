// DRUCKAUSGABE: a text stream whose buffer of 128 bytes is handed to the driver after
// every write operation (the stream is unit-buffered) and whenever it is full.
#include "print/postscript.h"
#include "print/print.h"

namespace print {

namespace {

// The output routine: PostScript text output, or each byte as its character-table entry.
void deliver(std::string_view piece) {
  PrintState& s = state();
  if (!s.stream_open) {
    s.fehler = -1;
    return;
  }
  if (s.postscript) {
    s.postscript->text(piece);
    return;
  }
  for (char c : piece) send_text(s, s.driver.characters[static_cast<unsigned char>(c)]);
}

}  // namespace

OutputBuffer::OutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

void OutputBuffer::hand_over() {
  const std::string piece(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!piece.empty()) deliver(piece);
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

}  // namespace print
