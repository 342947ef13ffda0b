#include "app/mailing/dialogs.h"

#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app::mailing {

void message(std::string_view text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
}


}  // namespace app::mailing
