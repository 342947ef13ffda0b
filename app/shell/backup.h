// A settings file that the program is about to replace because it cannot use it is kept
// beside it first: one generation under a DOS-style backup name, overwritten by the next.
#pragma once

#include <string_view>

namespace app {

// Copies file to backup byte for byte, with the file's permissions, and says so in a box
// ("<title>:", the two names, "Bitte Taste drücken!") until a key; 0. The DOS error number,
// without a box, when the copy could not be made (5 for a file that is a link, which is not
// followed); the caller then keeps the file as it is.
int keep_backup(std::string_view file, std::string_view backup, std::string_view title);

}  // namespace app
