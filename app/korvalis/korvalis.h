// The invoicing program itself: its main menu, which calls every business module, and its
// main body (the shell's run around that menu).
#pragma once

namespace app {

// Runs the whole program inside the runtime (modules, menu, end).
void korvalis_main();

// The main menu loop; returns when the user confirms the end.
void main_menu();

}  // namespace app
