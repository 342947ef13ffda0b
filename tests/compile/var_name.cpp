// Compiled twice by the suite: with NAME a name its list declares it compiles, with a
// misspelt NAME the constant must not compile.
#include "app/shell/variables.h"

namespace {
constexpr vars::Var kChecked{app::kCommonDeclarations[4], NAME};
}  // namespace

std::string_view checked_name() { return kChecked.name(); }
