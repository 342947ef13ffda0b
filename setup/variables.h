// The variables of the setup program: their declaration lists, and one constant per variable that program
// code names it by (a name outside its list does not compile).
#pragma once

#include <string_view>

#include "vars/var.h"

namespace setup {

// Declared at start.
inline constexpr std::string_view kSetupDeclarations[] = {
    "edit_s8|S8]",
};

namespace var {

inline constexpr vars::Var edit_s8{kSetupDeclarations[0], "edit_s8"};

}  // namespace var

}  // namespace setup
