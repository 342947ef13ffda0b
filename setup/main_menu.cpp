#include "setup/main_menu.h"

#include <string>

#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "setup/channel_table.h"
#include "setup/colour_table.h"
#include "setup/driver_screens.h"
#include "setup/job_table.h"

namespace setup {

void main_menu() {
  const std::string keys = std::string("1234") + kMaintenanceKey + "0";
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "wuka Installationsprogramm [2.20]:\\<1> Bildschirmfarben einstellen\\"
                         "<2> Druckertreiber bearbeiten\\<3> Tabelle Druckkanäle\\"
                         "<4> Tabelle Druckjobs\\<0> Programmende \\"_cp);
    switch (runtime::CHOOSE_KEY(keys)) {
      case 1:
        colour_screen();
        break;
      case 2:
        driver_screens();
        break;
      case 3:
        channel_screen();
        break;
      case 4:
        job_screen();
        break;
      case 5:
        maintenance_job_screen();
        break;
      default:  // 0 or ESC
        return;
    }
  }
}

}  // namespace setup
