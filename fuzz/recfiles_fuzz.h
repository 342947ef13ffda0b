// Shared by the record-file targets: the modules a program starts before it opens its data
// files, in the programs' order.
#pragma once

#include "fuzz/fuzz_support.h"
#include "masks/masks.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "recfiles/screen/screen.h"
#include "vars/vars.h"

namespace fuzz {

// Enough keys for an error report after every step.
inline constexpr int kRecfilesKeys = 64;

inline bool start_recfiles(Session& session) {
  if (!session.start({print::DRUCKER_INIT, vars::VARS_INIT, masks::MASKED2_INIT,
                      recfiles::NET_IO_INIT, recfiles::NET_BRAM_INIT, recfiles::NET_XSAM_INIT}))
    return false;
  // The reports are drawn as the program draws them, so that their texts are fuzzed too.
  recfiles::install_screen_progress();
  return true;
}

inline std::string file_status(const std::string& name) {
  const std::string bytes = read_file(name);
  return bytes.size() > 3600 ? bytes.substr(3600, 1) : std::string();
}

}  // namespace fuzz
