#include "app/mailing/dialogs.h"

#include "masks/masks.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::mailing {

void message(std::string_view text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
}

int run_mask(std::string_view title, std::initializer_list<std::string_view> lines, MaskUse use) {
  runtime::CLEAR_SCREEN();
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) masks::MASKE_ZEILE(m, line);
  if (m.status == 0) {
    if (use == MaskUse::kEdit)
      masks::MASKE_EDIT(m, 1);
    else
      masks::MASKE_ZEIGEN(m);
  }
  if (m.status < 0) m.FEHLER_MELDEN();
  return m.status;
}

}  // namespace app::mailing
