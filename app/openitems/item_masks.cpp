#include "app/openitems/item_masks.h"

#include "masks/masks.h"
#include "platform/cp437.h"
#include "runtime/currency.h"

namespace app::openitems {

bool show_mask(std::string_view title, const MaskLines& lines) {
  return masks::run_standard_mask(title, lines, masks::kShowOnly) >= 0;
}

int edit_mask(std::string_view title, const MaskLines& lines) {
  return masks::run_standard_mask(title, lines, 0);
}

std::string invoice_amount_line(bool editable) {
  const auto field = [editable](std::string_view name) {
    return editable ? ">|" + std::string(name) + "]<" : "|" + std::string(name) + "]";
  };
  const std::string head = " Rechnung " + field("ma_nr") + " vom " + field("ma_vom") + std::string(" über "_cp);
  if (runtime::OLD_CURRENCY_MODE()) return head + "DM " + field("ma_betrag") + " ";
  return head + field("ma_betrag") + " " + runtime::CURRENCY_TEXT() + " ";
}

MaskLines item_box_lines(std::initializer_list<std::string_view> rest) {
  MaskLines lines = {"", " |ma_adr[1] ", " |ma_adr[2] ", " |ma_adr[3] ",
                     " |ma_adr[4] ", " |ma_adr[5] ", " |ma_adr[6] "};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

MaskLines item_edit_lines(const std::string& amount_line) {
  return {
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
      amount_line,
      "",
      " Mahnstufe>|ma_stat]<    Ku-ID: |@ma_kuid] ",
      " Mahndaten>|ma_dat[1]<>|ma_dat[2]<>|ma_dat[3]<>|ma_dat[4]< ",
      "",
      " Bemerkung>|ma_bem[1]< ",
      "          >|ma_bem[2]< ",
      "          >|ma_bem[3]< ",
      "",
  };
}

}  // namespace app::openitems
