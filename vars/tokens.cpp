// Cutting declaration lists, key lists and field lists into pieces.
#include <algorithm>

#include "vars/vars.h"

namespace vars {

std::string V_TOKEN(std::string_view text, int& position, std::string_view separator) {
  if (position < 1 || position > static_cast<int>(text.size())) {
    position = 0;
    return {};
  }
  const std::size_t from = static_cast<std::size_t>(position - 1);
  const std::size_t at = separator.empty() ? std::string_view::npos : text.find(separator, from);
  if (at == std::string_view::npos) {
    position = 0;
    return std::string(text.substr(from));
  }
  const std::size_t next = at + separator.size();  // 0-based, just past the separator
  position = next >= text.size() ? 0 : static_cast<int>(next) + 1;
  return std::string(text.substr(from, at - from));
}

std::string V_TOKEN_LONG(const runtime::LongText& buffer, int& position, char separator) {
  const std::size_t used =
      buffer.chars ? std::min<std::size_t>(buffer.used, buffer.capacity) : 0;
  return V_TOKEN(std::string_view(buffer.chars.get(), used), position,
                 std::string_view(&separator, 1));
}

}  // namespace vars
