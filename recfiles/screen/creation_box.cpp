/*
 * Draws the creation box once, then overwrites just the number in it, so show_creation_box has to
 * come first.
 */
#include "recfiles/screen/creation_box.h"

#include <string>

#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace recfiles {

void show_creation_box(std::string_view file_name, std::int32_t count) {
  runtime::CLEAR_SCREEN();
  runtime::DRAW_BOX(15, 4, 40, 6, "ERZEUGE Datei " + std::string(file_name) + ":");
  runtime::WRITE_AT(6, 17, "Erzeuge Satz:");
  runtime::WRITE_AT(9, 17, std::string("Erzeugen der Datensätze 1 .. "_cp) + runtime::LONGINT_TEXT(count));
}

void show_creation_number(std::int32_t n, std::size_t width) {
  std::string number = runtime::LONGINT_TEXT(n);
  // With width 5, 42 becomes three blanks and 42; a number longer than width is written whole.
  if (number.size() < width) number.insert(0, width - number.size(), ' ');
  runtime::WRITE_AT(6, 32, number);
}

}  // namespace recfiles
