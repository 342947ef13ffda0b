#include "app/openitems/item_masks.h"

#include "masks/masks.h"
#include "platform/cp437.h"

namespace app::openitems {

bool show_mask(std::string_view title, const MaskLines& lines) {
  return masks::run_standard_mask(title, lines, masks::kShowOnly) >= 0;
}

int edit_mask(std::string_view title, const MaskLines& lines) {
  return masks::run_standard_mask(title, lines, 0);
}

const MaskLines& item_edit_lines() {
  static const MaskLines kLines = {
      "",
      " Adresse: >|ma_adr[1]< ",
      "          >|ma_adr[2]< ",
      "          >|ma_adr[3]< ",
      "          >|ma_adr[4]< ",
      "          >|ma_adr[5]< ",
      "          >|ma_adr[6]< ",
      "",
      " Anrede   >|ma_anrede]< ",
      " Buha-ID  >|ma_buhaid]< ",
      "",
      " Rechnung >|ma_nr]< vom >|ma_vom]< über DM >|ma_betrag]< "_cp,
      "",
      " Mahnstufe>|ma_stat]<    Ku-ID: |@ma_kuid] ",
      " Mahndaten>|ma_dat[1]<>|ma_dat[2]<>|ma_dat[3]<>|ma_dat[4]< ",
      "",
      " Bemerkung>|ma_bem[1]< ",
      "          >|ma_bem[2]< ",
      "          >|ma_bem[3]< ",
      "",
  };
  return kLines;
}

}  // namespace app::openitems
