#include "masks/masks.h"
#include "runtime/screen.h"

namespace masks {

int run_standard_mask(std::string_view title, std::span<const std::string_view> lines,
                      int start_field) {
  runtime::CLEAR_SCREEN();
  MASKE& m = STANDARDMASKE();
  MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) MASKE_ZEILE(m, line);
  if (m.status == 0) {
    if (start_field == kShowOnly)
      MASKE_ZEIGEN(m);
    else
      MASKE_EDIT(m, start_field);
  }
  if (m.status < 0) m.FEHLER_MELDEN();
  return m.status;
}

int run_standard_mask(std::string_view title, std::initializer_list<std::string_view> lines,
                      int start_field) {
  return run_standard_mask(title, std::span<const std::string_view>(lines.begin(), lines.size()),
                           start_field);
}

}  // namespace masks
