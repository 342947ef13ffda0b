// The dialog steps the mailing functions share: a message on a cleared screen, and a mask
// of fixed lines in the shared mask object, edited or only shown.
#pragma once

#include <initializer_list>
#include <string_view>

namespace app::mailing {

// Clears the screen and shows the dialog text in a centred message box.
void message(std::string_view text);

enum class MaskUse { kEdit, kShow };

// Builds the mask on a cleared screen at the default place in STANDARDMASKE, then edits it
// from its first field or only shows it. Returns the mask's status: the key that left it
// (after editing), 0 (after showing), or a negative error, which has been reported.
int run_mask(std::string_view title, std::initializer_list<std::string_view> lines, MaskUse use);

}  // namespace app::mailing
