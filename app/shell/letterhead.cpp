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

}  // namespace

void PRINT_LETTERHEAD(vars::Var address_variable, std::string_view recipient_note) {
  print::DR_SEQUENZ(print::slot::kCpi10);
  print::print_text(runtime::SPACES(7));
  print::DR_SEQUENZ(print::slot::kWideOn);
  print::print_text(vars::V_GET(var::st_gross, 1));
  print::DR_SEQUENZ(print::slot::kWideOff);
  print::DR_SEQUENZ(print::slot::kNewLine);
  const vars::Descriptor& head = vars::descriptor_of(var::st_kopf);
  std::string line;
  for (int k = 1; k <= 3; ++k) {
    line.assign(7, ' ');
    print::print_text(line += vars::VD_VIEW(head, k));
    print::DR_SEQUENZ(print::slot::kNewLine);
  }

  print::DR_SEQUENZ(print::slot::kCpi12);
  // The address window starts after the form offset. Before and beside it the sender
  // block follows 54 columns; after it only 50, so that a form offset of 0 puts the sixth
  // sender line four columns further left.
  const int offset = vars::V_GETINT(var::st_zeilen, 1);
  const vars::Descriptor& address = vars::descriptor_of(address_variable);
  const vars::Descriptor& sender = vars::descriptor_of(var::st_adr);
  const std::string_view note = recipient_note.substr(0, 40);
  for (int i = 1; i <= offset + 10; ++i) {
    if (i <= offset) {
      line.assign(54, ' ');
    } else if (i - offset <= kAddressLines) {
      line.assign(10, ' ');
      line += vars::VD_VIEW(address, i - offset);
      line.append(4, ' ');
    } else if (i - offset == kAddressLines + 1 && !note.empty()) {
      line.assign(10, ' ');
      line += note;
      line.append(40 - note.size(), ' ');
    } else {
      line.assign(50, ' ');
    }
    if (i >= kFirstSenderLine && i <= kLastSenderLine) line += vars::VD_VIEW(sender, i - 1);
    print::print_text(line);
    print::DR_SEQUENZ(print::slot::kNewLine);
  }
}

}  // namespace app
