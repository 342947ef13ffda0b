// The settings mask of the master data and the registration of the export's menu items.
#include <string>

#include "app/export/export.h"
#include "app/export/export_variables.h"
#include "app/export/exported_lines.h"
#include "app/export/settings.h"
#include "app/openitems/openitems.h"
#include "app/shell/master_data.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::exports {

namespace {

constexpr std::string_view kTitle = "Export für Steuerberater:"_cp;

// first and last are both included and count from 0 like Account, while the elements of ex_konto
// count from 1.
void set_accounts(const std::array<long, kAccountCount>& accounts, int first, int last) {
  for (int k = first; k <= last; ++k)
    vars::V_SET(var::ex_konto, k + 1, std::to_string(accounts[static_cast<std::size_t>(k)]));
}

// A change of the chart or the account length takes the accounts that still hold the old
// defaults along to the new ones; accounts the user set stay.
void follow_defaults(const Settings& before) {
  // The mask has already put the new input into the variables, so this is the state after the
  // change and the parameter the one before it.
  const Settings now = settings_from_variables();
  if ((now.chart != "SKR03" && now.chart != "SKR04") || now.account_length < 4 ||
      now.account_length > 8)
    return;
  const auto old_defaults = default_accounts(before.chart, before.account_length);
  const auto new_defaults = default_accounts(now.chart, now.account_length);
  for (int k = 0; k < kAccountCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Each account is judged on its own: from SKR03 to SKR04 at length 4 an 8400 becomes 4400,
    // while an 8401 stays. The debtor 10000 is the same in both charts and moves only with the
    // length.
    if (now.accounts[i] == old_defaults[i] && old_defaults[i] != new_defaults[i])
      set_accounts(new_defaults, k, k);
  }
}

}  // namespace

// Repeats the mask until the settings have no problem or the user discards them. The input stays
// in the variables between rounds, so the mask comes back with the values to be corrected.
void export_settings_menu() {
  LOAD_EXPORT_SETTINGS();
  for (;;) {
    // Taken anew in each round, because follow_defaults compares with what this showing of the
    // mask began with.
    const Settings before = settings_from_variables();
    masks::run_standard_mask(
        kTitle,
        {"", " Beraternummer ..........: >|ex_berater]< ",
         " Mandantennummer ........: >|ex_mandant]< ",
         " Beginn Wirtschaftsjahr .: >|ex_wjbeginn]< (TT.MM)",
         " Sachkontenlänge L ......: >|ex_laenge]< "_cp,
         " Kontenrahmen ...........: >|ex_skr]< (SKR03 oder SKR04)", "",
         " Erlöskonten:"_cp,
         " Voller Steuersatz ......: >|ex_konto[1]< ",
         " Halber Steuersatz (1) ..: >|ex_konto[2]< ",
         " Export (2), Kategorie G : >|ex_konto[3]< ",
         " Export (2), Kategorie K : >|ex_konto[4]< ",
         " Export (2), Kategorie AE: >|ex_konto[5]< ",
         " Rechnungstyp 3 .........: >|ex_konto[6]< ",
         " Sammeldebitor ..........: >|ex_konto[7]< ", ""},
        1);
    std::string chart = vars::V_GET(var::ex_skr, 1);
    // Has to happen before follow_defaults and settings_problem, which compare the chart exactly;
    // a typed "skr04" is accepted this way.
    for (char& c : chart) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    vars::V_SET(var::ex_skr, 1, chart);
    follow_defaults(before);
    const std::string problem = settings_problem(settings_from_variables());
    if (problem.empty()) break;
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, std::string(kTitle) + std::string("\\Bitte prüfen:\\"_cp) + problem +
                                   "\\[ENTER] Berichtigen   [ESC] Verwerfen\\");
    if (runtime::ESC_KEY()) {
      // The edits are already in the variables, so discarding them means loading the file, or the
      // defaults, over them.
      LOAD_EXPORT_SETTINGS();
      return;
    }
  }
  // Reached only through the break above, so the file receives only settings that passed the
  // check.
  SAVE_EXPORT_SETTINGS();
}

void register_exports() {
  // The three functions are passed by position, so their order has to match what the journal
  // expects.
  openitems::set_journal_export({tax_advisor_export, count_unexported, forget_exported});
  set_master_data_item('9', std::string("<9> Export für Steuerberater"_cp), export_settings_menu);
}

}  // namespace app::exports
