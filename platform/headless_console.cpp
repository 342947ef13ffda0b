#include "platform/headless_console.h"

#include <algorithm>

namespace platform {

void HeadlessConsole::type(std::initializer_list<std::string> keys) {
  for (const auto& k : keys) keys_.push_back(k);
}

void HeadlessConsole::type_text(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
}

void HeadlessConsole::present(const std::uint8_t* image) {
  std::copy(image, image + kImageBytes, image_.begin());
  ++presents_;
}

std::optional<std::string> HeadlessConsole::read_key(bool wait) {
  if (wait && keep_waits_) waits_.push_back(image_);
  if (keys_.empty()) {
    if (end_after_keys_) throw InputEnded{};
    if (!wait) return std::nullopt;
    throw OutOfKeys();
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

}  // namespace platform
