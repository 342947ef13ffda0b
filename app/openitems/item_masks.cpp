#include "app/openitems/item_masks.h"

#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/screen.h"

namespace app::openitems {

namespace {

masks::MASKE& build(std::string_view title, const MaskLines& lines) {
  runtime::CLEAR_SCREEN();
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) masks::MASKE_ZEILE(m, line);
  return m;
}

}  // namespace

bool show_mask(std::string_view title, const MaskLines& lines) {
  masks::MASKE& m = build(title, lines);
  if (m.status == 0) masks::MASKE_ZEIGEN(m);
  if (m.status >= 0) return true;
  m.FEHLER_MELDEN();
  return false;
}

int edit_mask(std::string_view title, const MaskLines& lines) {
  masks::MASKE& m = build(title, lines);
  if (m.status == 0) masks::MASKE_EDIT(m, 0);
  if (m.status < 0) m.FEHLER_MELDEN();
  return m.status;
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
