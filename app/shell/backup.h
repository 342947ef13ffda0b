// A settings file that the program is about to replace because it cannot use it is kept
// beside it first: one generation under a DOS-style backup name, overwritten by the next.
#pragma once

#include <string_view>

namespace app {

// Copies file to backup byte for byte and says so in a box ("<title>:", the two names,
// "Bitte Taste drücken!") until a key. False, without a box, when the copy could not be
// made; the caller then keeps the file as it is.
bool keep_backup(std::string_view file, std::string_view backup, std::string_view title);

}  // namespace app
