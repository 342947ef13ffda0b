#include "masks/maske.h"

namespace masks {

namespace {

int clamp_size(int requested, int low, int high) {
  return requested >= low && requested <= high ? requested : high;
}

}  // namespace

MASKE::MASKE(int requested_lines, int requested_fields)
    : max_lines(clamp_size(requested_lines, kMinLines, kMaxLines)),
      max_fields(clamp_size(requested_fields, kMinFields, kMaxFields)),
      lines(static_cast<std::size_t>(max_lines) + 1),
      fields(static_cast<std::size_t>(max_fields) + 1) {}

}  // namespace masks
