#include "setup/program.h"

#include "masks/masks.h"
#include "masks/scroll_table.h"
#include "print/print.h"
#include "runtime/startup.h"
#include "setup/main_menu.h"
#include "setup/setup_state.h"
#include "vars/vars.h"

namespace setup {

void start_setup() {
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  print::DRUCKER_INIT();
  vars::VARS_INIT();
  masks::MASKED2_INIT();
  masks::SCROLLED_INIT();
  runtime::RUN_MODULES("", kSetupTitle);
  state().driver_name = std::string(kNoName);
  vars::V_DEFLIST("edit_s8|S8]");
  print::DR_TREIBER_LADEN("EPSONLQ");
}

void setup_main() {
  start_setup();
  main_menu();
}

}  // namespace setup
