// What runs of the program that were cut off (a kill, a crash, a power cut) left in the
// data directory: temporary files of its own kinds.
#pragma once

namespace app {

// Removes from the current directory the temporary files of whole-file saves and of PDF
// documents whose process is gone. Record files and block files remove what their own
// creation or growth left when they are opened. Run once the data files are held, so that
// no other copy of the program works in this directory.
void remove_leftover_temporaries();

}  // namespace app
