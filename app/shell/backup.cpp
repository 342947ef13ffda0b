#include "app/shell/backup.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace app {

namespace {

// Settings files are small; anything beyond this is not one of them.
constexpr std::size_t kLargestSettingsFile = 1 << 20;

}  // namespace

bool keep_backup(std::string_view file, std::string_view backup, std::string_view title) {
  std::string bytes;
  if (!platform::read_file_prefix(file, kLargestSettingsFile, bytes)) return false;
  if (platform::write_whole_file(backup, bytes) != 0) return false;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       std::string(title) + ":\\Die alte Datei " + std::string(file) +
                           "\\ist als " + std::string(backup) + " gesichert.\\" +
                           std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
  return true;
}

}  // namespace app
