// The module state, its start procedure and registration.
#include "print/postscript.h"
#include "print/print.h"
#include "print/prompts.h"
#include "runtime/context.h"
#include "runtime/startup.h"

namespace print {

PrintState::PrintState()
    : channels(default_channels()), jobs(default_jobs()) {
  builtin_driver("EPSONLQ", driver);
  init_print_window(window);
  // Every write operation on DRUCKAUSGABE hands its text to the driver at once.
  stream.setf(std::ios::unitbuf);
}

PrintState::~PrintState() = default;

PrintState& state() { return runtime::ctx().module<PrintState>(); }

void DRUCKER_START() {
  PrintState& s = state();
  DR_KANAELE_LADEN();
  DR_JOBS_LADEN();
  s.current_job = Job{};
  init_print_window(s.window);
}

void DRUCKER_INIT() { runtime::USE_MODUL(DRUCKER_START, runtime::banner("DRUCKER")); }

}  // namespace print
