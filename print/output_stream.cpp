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
  // those are copied from the flat table up to the first character that has another entry.
  std::string& run = s.translated;
  run.resize(piece.size());
  std::size_t done = 0;
  for (; done < piece.size(); ++done) {
    const auto c = static_cast<unsigned char>(piece[done]);
    if (!s.has_one_byte_entry[c]) break;
    run[done] = s.one_byte_entry[c];
  }
  run.resize(done);
  for (char c : piece.substr(done)) {
    const auto u = static_cast<unsigned char>(c);
    if (s.has_one_byte_entry[u])
      run.push_back(s.one_byte_entry[u]);
    else
      run.append(s.driver.characters[u]);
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
