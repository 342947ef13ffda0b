// XSAM_REPORT and BRAM_REPORT: the file's error state goes to its progress, which shows it
// (the program's boxes) or not (a silent one); either way it stays in the object.
#include "recfiles/bram.h"
#include "recfiles/xsam.h"

namespace recfiles {

void XSAM_REPORT(XSAM& file) {
  if (file.error_code() != 0) file.progress().report(file);
}

void BRAM_REPORT(BRAM& b) {
  if (b.error_code != 0) progress_of(b).report(b);
}

}  // namespace recfiles
