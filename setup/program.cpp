#include "setup/program.h"

#include "masks/masks.h"
#include "platform/cp437.h"
#include "platform/shared_files.h"
#include "masks/scroll_table.h"
#include "print/print.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "setup/main_menu.h"
#include "setup/setup_state.h"
#include "setup/variables.h"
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
  for (std::string_view list : kSetupDeclarations) vars::V_DEFLIST(list);
  print::DR_TREIBER_LADEN("EPSONLQ");
}

bool hold_program_files(int& lock) {
  const std::string name = runtime::ctx().rt.program_name + std::string(kLockSuffix);
  if (platform::shared_create_own(name, lock) == 0) return true;
  // The record files' sharing refusal, as a second KORVALIS on its files gets it.
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Fehlermeldung:\\Datei " + name +
                           " : Setup\\Dateizugriff verweigert\\Netzwerkkonflikt oder\\"
                           "Schreibschutz auf Datei\\" +
                           std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
  return false;
}

void setup_main() {
  start_setup();
  int lock = -1;
  if (!hold_program_files(lock)) runtime::HALT(1);
  main_menu();
  platform::shared_close(lock);
}

}  // namespace setup
