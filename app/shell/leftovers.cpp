/*
 * Clears the current directory of stale whole-file save temporaries, then of stale PDF
 * temporaries.
 */
#include "app/shell/leftovers.h"

#include "platform/dos_files.h"
#include "platform/temp_files.h"
#include "print/ports.h"

namespace app {

void remove_leftover_temporaries() {
  platform::remove_stale_saves(".");
  platform::remove_stale_temps(".", print::kPdfTempPrefix);
}

}  // namespace app
