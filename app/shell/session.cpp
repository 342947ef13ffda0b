#include "app/shell/shell.h"

#include "app/shell/master_data.h"

#include "masks/masks.h"
#include "masks/scroll_table.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace app {

void init_modules() {
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  print::DRUCKER_INIT();
  vars::VARS_INIT();
  masks::MASKED2_INIT();
  recfiles::NET_IO_INIT();
  recfiles::NET_BRAM_INIT();
  recfiles::NET_XSAM_INIT();
  print::lists::LISTGEN_INIT();
  masks::SCROLLED_INIT();
}

void run_session(const std::function<void()>& menu, const std::function<void()>& set_currency) {
  init_modules();
  SHOW_TITLE_PICTURE(kTitlePictureFile);
  runtime::RUN_MODULES("", "");
  // An error while opening the files has been shown by the file's report; the program
  // ends without the menu, and its exit status says that it failed.
  if (!SETUP_DATA_FILES()) runtime::HALT(1);
  if (set_currency) set_currency();
  LOAD_MASTER_DATA();
  REPORT_INCOMPLETE_MASTER_DATA();
  menu();
  CLOSE_DATA_FILES();
}

}  // namespace app
