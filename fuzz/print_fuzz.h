// Shared by the printing targets: DRUCKER started as the programs start it, every port a
// test port in memory (no file or printer is touched whatever a channel names), and a
// print run that uses what a loaded table or driver holds.
#pragma once

#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "print/print.h"

namespace fuzz {

// Starts the runtime and DRUCKER (which loads the channel and job files); false when the
// start ended the program.
inline bool start_printing(Session& session) {
  if (!session.start({print::DRUCKER_INIT})) return false;
  print::state().port_factory = print::test_port_factory(std::make_shared<print::TestPortLog>());
  return true;
}

// A short print run on the open channel: text with umlauts and box characters, the slots
// the application uses, a page end and the next page.
inline void print_sample() {
  print::DRUCKAUSGABE() << "Rechnung Nr. 1234 \x84\x94\x81\xe1 \xc9\xcd\xbb";
  print::DR_SEQUENZ(3);
  for (int slot : {2, 9, 10, 17, 18, 19, 20, 21}) print::DR_SEQUENZ(slot);
  print::DRUCKAUSGABE() << "Summe:     1.234,56";
  print::DR_SEQUENZ(3);
  print::DR_SEQUENZ(4);
  print::DRUCKAUSGABE() << "Seite 2";
  print::DR_SEQUENZ(3);
  print::DR_SCHLIESSEN();
}

}  // namespace fuzz
