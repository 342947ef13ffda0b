// The setup program's main menu.
#pragma once

namespace setup {

// The maintenance key: the job table with job names and all six channels. The menu does
// not list it.
inline constexpr char kMaintenanceKey = 'w';

// Repeated until 0 or ESC.
void main_menu();

}  // namespace setup
