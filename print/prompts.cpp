#include "print/prompts.h"

#include <string>

#include "platform/cp437.h"
#include "print/ports.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace print {

void init_print_window(runtime::Window& window) {
  runtime::WINDOW_INIT(window);
  runtime::WINDOW_SIZE(42, 7, 1, 0, window);
  runtime::WINDOW_ROLES(16, 16, 0, 7, 16, window);
}

bool start_prompt_cancelled(std::string_view channel_name, std::string_view paper) {
  runtime::CLEAR_SCREEN();
  // The hint after the last "\" is not a line of the box: a dialog text ends there.
  const std::string text = "Druckertreiber:\\Drucker " + std::string(channel_name) + "\\Bitte " +
                           runtime::TRIM(paper) + " einlegen.\\[ESC] Abbruch";
  runtime::MESSAGE_BOX(0, 0, text);
  const bool esc = runtime::ESC_KEY();
  runtime::CLEAR_SCREEN();
  return esc;
}

bool page_prompt_cancelled(runtime::Window& window) {
  runtime::WINDOW_ROLES(16, 7, 0, 9, 16, window);
  runtime::WINDOW_OPEN(20, 8, "Druckertreiber:", window);
  runtime::WINDOW_WRITE(2, 2, "Bitte Taste drücken für nächste Seite!"_cp, window);
  runtime::WINDOW_WRITE(4, 2, "[ESC] Abbruch", window);
  const bool esc = runtime::ESC_KEY();
  runtime::WINDOW_CLOSE(window);
  return esc;
}

bool error_window_retry(runtime::Window& window, std::string_view cause) {
  runtime::WINDOW_ROLES(16, 16, 0, 16, 16, window);
  runtime::WINDOW_OPEN(20, 8, "Druckerfehler:", window);
  runtime::WINDOW_TEXT_ROLE(16, window);
  runtime::WINDOW_WRITE(2, 2, "Fehler beim Drucken!", window);
  if (!cause.empty()) runtime::WINDOW_WRITE(3, 2, cause.substr(0, kFailureWidth), window);
  runtime::WINDOW_WRITE(4, 2, "[W]iederholen, [A]bbrechen, [ESC]", window);
  const int choice = runtime::CHOOSE_KEY("aAwW");
  runtime::WINDOW_CLOSE(window);
  return choice == 3 || choice == 4;
}

}  // namespace print
