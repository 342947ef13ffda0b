// The setup program's main body: module start, the program's own start, the main menu.
#pragma once

#include <string_view>

namespace setup {

inline constexpr std::string_view kSetupTitle = "SETUP   Version 2.20 vom 04.07.93";

// Registers and starts the modules (VOXRAN, WINDOWS, DRUCKER, VARS, MASKED2, SCROLLED),
// then: current driver "NONAME", the variable edit_s8, EPSONLQ loaded.
void start_setup();

// start_setup, then the main menu until it is left.
void setup_main();

}  // namespace setup
