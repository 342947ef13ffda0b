// The module initialisations of the record-file modules; none has start work.
#include "recfiles/bram.h"
#include "recfiles/xsam.h"
#include "runtime/startup.h"

namespace recfiles {

void NET_BRAM_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("NET_BRAM")); }

void NET_XSAM_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("NET_XSAM")); }

}  // namespace recfiles
