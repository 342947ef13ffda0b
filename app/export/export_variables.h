// The variables of the export settings: their declaration lists, and one constant per variable that program
// code names it by (a name outside its list does not compile).
#pragma once

#include <string_view>

#include "vars/var.h"

namespace app {

// Declared once, when the export settings are first loaded.
inline constexpr std::string_view kExportDeclarations[] = {
    "ex_berater|N7],ex_mandant|N5],ex_wjbeginn|S5],ex_laenge|N1],ex_skr|S5]",
    "ex_konto|N9[7],ex_von|T3],ex_bis|T3]",
};

namespace var {

inline constexpr vars::Var ex_berater{kExportDeclarations[0], "ex_berater"};
inline constexpr vars::Var ex_mandant{kExportDeclarations[0], "ex_mandant"};
inline constexpr vars::Var ex_wjbeginn{kExportDeclarations[0], "ex_wjbeginn"};
inline constexpr vars::Var ex_laenge{kExportDeclarations[0], "ex_laenge"};
inline constexpr vars::Var ex_skr{kExportDeclarations[0], "ex_skr"};
inline constexpr vars::Var ex_konto{kExportDeclarations[1], "ex_konto"};
inline constexpr vars::Var ex_von{kExportDeclarations[1], "ex_von"};
inline constexpr vars::Var ex_bis{kExportDeclarations[1], "ex_bis"};

}  // namespace var

}  // namespace app
