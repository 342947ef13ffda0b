// The program's face of the record files: the boxes of creation, growth and rebuild, ESC
// from the keyboard, and the error reports of XSAM_REPORT and BRAM_REPORT as message boxes.
// The engine itself draws nothing; the program installs these as the default callback of
// its file objects.
#pragma once

#include <string>

#include "recfiles/file_progress.h"

namespace recfiles {

// The screen callback of the current context.
FileProgress& screen_progress();
// Makes it the default callback of every file object that has none of its own.
void install_screen_progress();

// The message of a code (pieces ending in "\"), empty for codes not in the table.
std::string xsam_message(int code);
std::string bram_message(int code);

// The message boxes of the two reports; nothing for error code 0.
void show_xsam_report(XSAM& file);
void show_bram_report(BRAM& b);

}  // namespace recfiles
