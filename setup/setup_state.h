// The setup program's own state: the name of the printer driver being edited.
#pragma once

#include <string>
#include <string_view>

namespace setup {

inline constexpr std::string_view kNoName = "NONAME";
inline constexpr std::size_t kDriverNameMax = 8;

struct SetupState {
  std::string driver_name{kNoName};
};

SetupState& state();

}  // namespace setup
