// The master-data menu: one mask per key, the file saved whenever the menu is left.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/master_data.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"

namespace app {

namespace {

struct MaskText {
  std::string_view title;
  std::vector<std::string_view> lines;
};

// The masks of keys 1 to 7. The payment terms are labelled 01, 02, 03 over and over: each
// group of three is one set of terms.
const std::array<MaskText, 7>& masks_by_key() {
  static const std::array<MaskText, 7> kMasks = {{
      {"Briefkopf oben:",
       {"", " >|st_gross]< ", " >|st_kopf[1]< ", " >|st_kopf[2]< ", " >|st_kopf[3]< ", ""}},
      {"Briefkopf rechts:",
       {"", " >|st_adr[1]< ", " >|st_adr[2]< ", " >|st_adr[3]< ", " >|st_adr[4]< ",
        " >|st_adr[5]< ", " >|st_adr[6]< ", ""}},
      {"Sonstige Formulardaten:",
       {"", " Datumszeile:", " >|st_ort]< ", "", " Formularoffset:", " >|st_zeilen]< ", ""}},
      {"Stammdaten - Zahlungsbedingungen eingeben:",
       {"", " 01>|st_bed[1]< ", " 02>|st_bed[2]< ", " 03>|st_bed[3]< ", " 01>|st_bed[4]< ",
        " 02>|st_bed[5]< ", " 03>|st_bed[6]< ", " 01>|st_bed[7]< ", " 02>|st_bed[8]< ",
        " 03>|st_bed[9]< ", " 01>|st_bed[10]< ", ""}},
      {"Stammdaten - Meldetexte eingeben:",
       {"", " 01>|st_tex[1]< ", " 01>|st_tex[2]< ", " 01>|st_tex[3]< ", " 01>|st_tex[4]< ",
        " 01>|st_tex[5]< ", " 01>|st_tex[6]< ", " 01>|st_tex[7]< ", " 01>|st_tex[8]< ",
        " 01>|st_tex[9]< ", " 01>|st_tex[10]< ", ""}},
      {"Stammdaten - MwSt-Sätze eingeben:"_cp,
       {"", " Voller Steuersatz (Default) ...: >|st_mwst[1]%< ",
        " Halber Steuersatz (1) .........: >|st_mwst[2]%< ",
        " Export            (2) .........: >|st_mwst[3]%< ", ""}},
      {"Datum einstellen:", {"", " Tagesdatum: >|datum]< ", ""}},
  }};
  return kMasks;
}

void edit_mask(const MaskText& text) { masks::run_standard_mask(text.title, text.lines, 1); }

struct MasterDataItem {
  char key;
  std::string line;
  std::function<void()> run;
};

// The items that modules above the shell join to the menu, in the order of their keys.
using MasterDataItems = std::vector<MasterDataItem>;
MasterDataItems& extra_items() { return runtime::ctx().module<MasterDataItems>(); }

}  // namespace

void set_master_data_item(char key, std::string line, std::function<void()> run) {
  MasterDataItems& items = extra_items();
  auto at = items.begin();
  while (at != items.end() && at->key < key) ++at;
  if (at != items.end() && at->key == key) {
    *at = {key, std::move(line), std::move(run)};
  } else {
    items.insert(at, {key, std::move(line), std::move(run)});
  }
}

void master_data_menu() {
  for (;;) {
    const MasterDataItems& extras = extra_items();
    std::string text("KORVALIS Stammdaten:\\<1> Briefkopf oben\\<2> Briefkopf rechts\\"
                     "<3> Sonstige Formulardaten\\<4> Zahlungsbedingungen\\"
                     "<5> Textbausteine\\<6> MwSt-Sätze\\<7> Datum einstellen\\"_cp);
    std::string keys = "1234567";
    for (const MasterDataItem& item : extras) {
      text += item.line + "\\";
      keys += item.key;
    }
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, text + std::string("<0> Zurück\\"_cp));
    const int choice = runtime::CHOOSE_KEY(keys + "0");
    if (choice >= 1 && choice <= 7) {
      edit_mask(masks_by_key()[static_cast<std::size_t>(choice - 1)]);
      continue;
    }
    if (choice > 7 && static_cast<std::size_t>(choice - 8) < extras.size()) {
      // A copy: the item may register others while it runs.
      const std::function<void()> run = extras[static_cast<std::size_t>(choice - 8)].run;
      run();
      continue;
    }
    // Key 0 or ESC: the file is written every time, changed or not.
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, "Stammdaten speichern:\\Bitte warten!\\");
    SAVE_MASTER_DATA();
    return;
  }
}

}  // namespace app
