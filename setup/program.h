// The setup program's main body: module start, the program's own start, the main menu.
#pragma once

#include <string_view>

namespace setup {

inline constexpr std::string_view kSetupTitle = "SETUP   Version 2.20 vom 04.07.93";
// The file whose exclusive hold marks a setup at work on the files of a program name
// (program name + ".LCK"); it holds no data.
inline constexpr std::string_view kLockSuffix = ".LCK";

// Registers and starts the modules (VOXRAN, WINDOWS, DRUCKER, VARS, MASKED2, SCROLLED),
// then: current driver "NONAME", the variable edit_s8, EPSONLQ loaded.
void start_setup();

// Takes the exclusive hold of the program name's lock file; when another setup holds it,
// shows the sharing refusal box until a key and returns false.
bool hold_program_files(int& lock);

// start_setup, then the main menu until it is left; a second setup on the same program
// name gets the refusal box and ends with exit status 1.
void setup_main();

}  // namespace setup
