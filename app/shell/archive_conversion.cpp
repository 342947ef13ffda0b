#include "app/shell/archive_conversion.h"

#include <chrono>

#include "platform/cp437.h"
#include "platform/shared_files.h"
#include "recfiles/net_io.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app {

namespace {

bool has_field(const recfiles::XSAM& file, std::string_view name) {
  const int wanted = vars::V_FIND(name);
  for (int j = 1; j <= file.field_count(); ++j)
    if (file.field(j) == wanted) return true;
  return false;
}

// Removes what a conversion wrote. A file that stays is never taken for the archive: the
// next conversion removes it first, and a finished one replaces it.
void remove_file(const std::string& name) {
  if (!runtime::FILE_EXISTS(name)) return;
  static_cast<void>(recfiles::NET_DELETE(name));
}

// The box of a failed conversion, after which the program does not go on with the file.
bool failed(std::string_view name, const std::string& temporary, std::string_view why) {
  remove_file(temporary);
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Datei " + std::string(name) + ":\\Die Umstellung auf das neue\\" +
                           "Satzformat ist fehlgeschlagen:\\" + std::string(why) +
                           "\\Die Datei bleibt wie sie war.\\" +
                           std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
  return false;
}

void show_now() {
  if (runtime::ctx().rt.output_attached) runtime::present_screen();
}

}  // namespace

std::string temporary_archive_name(std::string_view name) {
  const std::string n(name);
  const std::size_t dot = n.rfind('.');
  return (dot == std::string::npos ? n : n.substr(0, dot)) + ".NEU";
}

bool convert_older_archive(const ArchiveFormat& format) {
  const std::string temporary = temporary_archive_name(format.name);
  // What a conversion cut off left is never the archive.
  remove_file(temporary);
  if (!runtime::FILE_EXISTS(format.name)) return true;
  recfiles::XSAM old;
  old.INIT_OPEN(format.name, false, true);
  // A file that does not open is reported by the ordinary open that follows.
  if (old.error_code() != 0) return true;
  if (has_field(old, format.new_field)) {
    old.CLOSE();
    return true;
  }

  recfiles::XSAM converted;
  converted.INIT(format.keys, format.fields, temporary, format.description, old.capacity(), true);
  if (converted.error_code() == 0) converted.OPEN_IO(false);
  if (converted.error_code() != 0) {
    recfiles::XSAM_REPORT(converted);
    return failed(format.name, temporary, "Die neue Datei entsteht nicht.");
  }

  runtime::CLEAR_SCREEN();
  runtime::DRAW_BOX(15, 4, 40, 6, "UMSTELLEN Datei " + std::string(format.name) + ":");
  runtime::WRITE_AT(6, 17, std::string("Übertrage Satz:"_cp));
  runtime::WRITE_AT(9, 17, "Neues Satzformat der Datei");
  show_now();
  auto shown = std::chrono::steady_clock::now();
  std::int32_t copied = 0;
  for (std::int32_t slot = 1; slot <= old.capacity(); ++slot) {
    if (old.allocation(slot) == ' ') continue;
    // The record's variables, the fields of today's format blank.
    converted.CLEARVARS();
    old.READSATZ(slot);
    if (old.error_code() != 0) return failed(format.name, temporary, "Ein Satz ist nicht lesbar.");
    converted.ADDREC();
    if (converted.error_code() != 0)
      return failed(format.name, temporary, "Ein Satz ist nicht schreibbar.");
    runtime::WRITE_AT(6, 33, runtime::LONGINT_TEXT(++copied));
    if (std::chrono::steady_clock::now() - shown >= std::chrono::milliseconds(20)) {
      show_now();
      shown = std::chrono::steady_clock::now();
    }
  }
  // Committed with the status "J" before it takes the old file's name.
  converted.CLOSE();
  if (converted.error_code() != 0) return failed(format.name, temporary, "Die neue Datei ist nicht fertig.");
  old.CLOSE();
  if (platform::shared_replace(temporary, format.name) != 0)
    return failed(format.name, temporary, "Die neue Datei ersetzt die alte nicht.");
  runtime::CLEAR_SCREEN();
  return true;
}

}  // namespace app
