// The main body of the invoicing program: start sequence, main menu, orderly end.
#pragma once

namespace app {

// Registers every toolkit module in the program's fixed order.
void init_modules();

// Runs the whole program inside the runtime (modules, menu, end).
void korvalis_main();

// The main menu loop; returns when the user confirms the end.
void main_menu();

}  // namespace app
