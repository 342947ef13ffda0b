// The application shell of the invoicing program: the toolkit started in its order, the
// title picture, the variables and the six data files (data_files.h), the master data
// (master_data.h), the letterhead (letterhead.h). Business modules build on it; the main
// menu, which calls them all, sits above them in app/korvalis/.
#pragma once

#include <functional>
#include <string>

#include "app/shell/data_files.h"
#include "app/shell/letterhead.h"
#include "app/shell/master_data.h"
#include "app/shell/title_picture.h"

namespace app {

// Registers every toolkit module in the program's fixed order.
void init_modules();

// One run of the program around its menu: the modules registered, the title picture, the
// modules started, the data files opened or created and the master data loaded; then
// menu(), then the data files closed. When the data files cannot be set up (the file's
// report has been shown) the run ends without the menu, with exit status 1. set_currency,
// when given, runs after the data files are set up and sets the installation's currency
// (runtime::SET_CURRENCY), which chooses the VAT defaults of the master data
// (LOAD_MASTER_DATA).
void run_session(const std::function<void()>& menu,
                 const std::function<void()>& set_currency = {});

}  // namespace app
