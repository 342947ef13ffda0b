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
  if (s.plain_characters) {
    send_text(s, piece);
    return;
  }
  // The piece goes to the port as one run of its entries. Nearly every entry is one byte:
  // the piece is translated through the flat table in one pass without branches, and only
  // a piece with a character of another entry length is put together entry by entry.
  std::string& run = s.translated;
  run.resize(piece.size());
  char* out = run.data();
  bool one_byte_each = true;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    out[i] = s.one_byte_entry[c];
    one_byte_each &= s.has_one_byte_entry[c];
  }
  if (!one_byte_each) {
    run.clear();
    for (char c : piece) run.append(s.driver.characters[static_cast<unsigned char>(c)]);
  }
  send_text(s, run);
}

}  // namespace

OutputBuffer::OutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

void OutputBuffer::hand_over() {
  const auto n = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // Nothing writes to the stream while a piece is delivered, so it is read in place.
  if (n != 0) deliver(std::string_view(buffer_.data(), n));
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
