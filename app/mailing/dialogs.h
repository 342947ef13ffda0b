// The dialog step the mailing functions share: a message on a cleared screen.
#pragma once

#include <string_view>

namespace app::mailing {

// Clears the screen and shows the dialog text in a centred message box.
void message(std::string_view text);

}  // namespace app::mailing
