#include "app/shell/letterhead.h"

#include <string>

#include "app/shell/variables.h"
#include "print/print.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app {

namespace {

// Sender lines of the head: head line i shows st_adr[i - 1] for i = 2 .. 11.
constexpr int kFirstSenderLine = 2, kLastSenderLine = 11;
constexpr int kAddressLines = 6;

void text(std::string_view t) { print::DRUCKAUSGABE() << t; }

}  // namespace

void PRINT_LETTERHEAD(std::string_view address_variable, std::string_view recipient_note) {
  print::DR_SEQUENZ(print::slot::kCpi10);
  text(runtime::SPACES(7));
  print::DR_SEQUENZ(print::slot::kWideOn);
  text(vars::V_GET(var::st_gross, 1));
  print::DR_SEQUENZ(print::slot::kWideOff);
  print::DR_SEQUENZ(print::slot::kNewLine);
  for (int k = 1; k <= 3; ++k) {
    text(runtime::SPACES(7) + vars::V_GET(var::st_kopf, k));
    print::DR_SEQUENZ(print::slot::kNewLine);
  }

  print::DR_SEQUENZ(print::slot::kCpi12);
  // The address window starts after the form offset. Before and beside it the sender
  // block follows 54 columns; after it only 50, so that a form offset of 0 puts the sixth
  // sender line four columns further left.
  const int offset = vars::V_GETINT(var::st_zeilen, 1);
  for (int i = 1; i <= offset + 10; ++i) {
    std::string line;
    if (i <= offset) {
      line = runtime::SPACES(54);
    } else if (i - offset <= kAddressLines) {
      line = runtime::SPACES(10) + vars::V_GET(address_variable, i - offset) + runtime::SPACES(4);
    } else if (i - offset == kAddressLines + 1 && !recipient_note.empty()) {
      std::string note(recipient_note.substr(0, 40));
      line = runtime::SPACES(10) + note + runtime::SPACES(40 - static_cast<int>(note.size()));
    } else {
      line = runtime::SPACES(10) + runtime::SPACES(40);
    }
    if (i >= kFirstSenderLine && i <= kLastSenderLine) line += vars::V_GET(var::st_adr, i - 1);
    text(line);
    print::DR_SEQUENZ(print::slot::kNewLine);
  }
}

}  // namespace app
