// The business's own settings ("Stammdaten"): letterhead, sender block, date-line place,
// form offset, payment terms, standard texts and VAT rates. They live in the st_ variables,
// are loaded once at start, edited in the master-data menu and saved to "2_STAM.DAT" each
// time that menu is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kMasterDataFile = "2_STAM.DAT";
inline constexpr std::string_view kMasterDataHeader = "KORV+ Stammdaten";
// Where a file with another first line is kept before it is replaced.
inline constexpr std::string_view kMasterDataBackup = "2_STAM.BAK";

// What the master data keep besides the st_ variables: the reserved line 40 of the file,
// written back as it was read.
struct MasterDataState {
  std::string reserved_line;
  // The file had another first line, or fewer than its 41 lines: it is kept as
  // kMasterDataBackup before the next save replaces it.
  bool foreign_file = false;
  // Lines of a file cut short (0 for a whole one), until the start has said so.
  std::size_t incomplete_lines = 0;
};

inline constexpr std::size_t kMasterDataLines = 41;

// The defaults (VAT 19, 7, 0, or 15, 7, 0 when the installation's currency is the old one,
// runtime::OLD_CURRENCY_MODE, and form offset 5), then the file when its first line is
// exactly the header; lines a file cut short lacks keep their defaults. A read error ends
// the program through the fatal-error screen.
void LOAD_MASTER_DATA();
// At start, once: a box saying that the file was cut short and will be kept as the backup.
void REPORT_INCOMPLETE_MASTER_DATA();
// Rewrites the file with its 41 lines; a write error is fatal. A file that was ignored for
// its first line is first kept as "2_STAM.BAK" (with a box that says so); when that copy
// cannot be made, the save is a write error.
void SAVE_MASTER_DATA();

// The menu behind "<2> Stammdatenmenu": seven masks and the items joined from above; the
// file is saved whenever it is left.
void master_data_menu();

// A menu item that a module above the shell offers in the master-data menu: its key (after
// the masks' 1 to 7, not 0), its menu line ("<8> ...", CP437) and what it runs. The items
// are listed in the order of their keys; an item set again for its key replaces the old.
void set_master_data_item(char key, std::string line, std::function<void()> run);

}  // namespace app
