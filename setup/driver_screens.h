// Key 2 of the main menu: the printer driver being edited. A note on how drivers are used,
// then a menu to load, save, edit the control sequences and the character table, and reset
// to the standard values.
#pragma once

namespace setup {

void driver_screens();

// The steps of the menu, each returning to it.
void load_driver();
void save_driver();
void standard_values();

}  // namespace setup
