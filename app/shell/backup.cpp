#include "app/shell/backup.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace app {

namespace {

// Settings files are small; anything beyond this is not one of them.
constexpr std::size_t kLargestSettingsFile = 1 << 20;

}  // namespace

int keep_backup(std::string_view file, std::string_view backup, std::string_view title) {
  // Only the plain file itself is copied, never what a link leads to, and the copy is no
  // more readable than the file.
  std::string bytes;
  unsigned mode = 0;
  if (!platform::read_plain_file_prefix(file, kLargestSettingsFile, bytes, mode))
    return platform::kDosAccessDenied;
  if (const int e = platform::write_whole_file(backup, bytes, mode); e != 0) return e;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       std::string(title) + ":\\Die alte Datei " + std::string(file) +
                           "\\ist als " + std::string(backup) + " gesichert.\\" +
                           std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
  return 0;
}

}  // namespace app
