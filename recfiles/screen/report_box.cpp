/*
 * Turns an error code into text and holds it on screen until a key is pressed.
 */
#include "recfiles/screen/report_box.h"

#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace recfiles {

std::string table_message(MessageTable table, int code) {
  for (const auto& [c, text] : table)
    if (c == code) return std::string(text);
  return {};
}

void show_report(std::string_view head, std::string message, std::string_view argument) {
  // Replaced before head is joined on, so a '#' in a file name there stays untouched.
  if (const std::size_t hash = message.find('#'); hash != std::string::npos)
    message.replace(hash, 1, argument);
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Fehlermeldung:\\" + std::string(head) + message +
                           std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
  runtime::CLEAR_SCREEN();
}

}  // namespace recfiles
