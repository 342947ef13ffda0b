// The mask and text steps the article functions share.
#include "app/articles/article_operations.h"
#include "masks/masks.h"
#include "runtime/screen.h"

namespace app::articles {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

int run_mask(std::string_view title, std::span<const std::string_view> lines, int start_field) {
  runtime::CLEAR_SCREEN();
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) masks::MASKE_ZEILE(m, line);
  if (m.status == 0) {
    if (start_field == kShowOnly)
      masks::MASKE_ZEIGEN(m);
    else
      masks::MASKE_EDIT(m, start_field);
  }
  if (m.status < 0) m.FEHLER_MELDEN();
  return m.status;
}

}  // namespace app::articles
