// The manual stock booking: a movement typed against the chosen article, confirmed in a
// second mask that shows old stock, movement and new stock.
#include <array>
#include <string_view>

#include "app/articles/article_operations.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/articles/articles.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/numbers.h"
#include "vars/vars.h"

namespace app::articles {

namespace {

constexpr int kMovementField = 11;

constexpr std::array<std::string_view, 13> kMovementMask = {
    "",
    " Artikel |@ar_nr]  Artikelgruppe |@ar_typ] ",
    "",
    " |@ar_bez[1] ",
    " |@ar_bez[2] ",
    " |@ar_bez[3] ",
    "",
    " EK-Preis  |@ar_ek]    Bestand  |@ar_bestand] ",
    " Netto-VK  |@ar_netto]    Mindest  |@ar_mindest] ",
    " Brutto-VK |@ar_brutto] ",
    "",
    " Zugang: >|edit_real[1]<  neuer EK >|ar_ek]< ",
    "",
};

constexpr std::array<std::string_view, 15> kConfirmMask = {
    "",
    " Artikel |@ar_nr]  Artikelgruppe |@ar_typ] ",
    "",
    " |@ar_bez[1] ",
    " |@ar_bez[2] ",
    " |@ar_bez[3] ",
    "",
    "",
    " Bestand alt   |ar_bestand] |ar_ein] ",
    " Lagerbewegung |edit_real[1] |ar_ein] ",
    "               -------------- ",
    " Neuer Bestand |edit_real[2] |ar_ein] ",
    "",
    " Diese Bestandsänderung buchen (J/N)? "_cp,
    "",
};

}  // namespace

void stock_booking() {
  if (PICK_ARTICLE(" Zugang erfassen: ") != 0) return;
  vars::V_CLEAR(var::edit_real);
  // ESC only ends the editing: the confirmation decides.
  if (masks::run_standard_mask("Warenzugang eingeben:", kMovementMask, kMovementField) < 0) return;

  const double new_stock =
      runtime::ROUND2(vars::V_GETREAL(var::ar_bestand, 0) + vars::V_GETREAL(var::edit_real, 0));
  vars::V_SET(var::edit_real, 2, runtime::AMOUNT_TEXT(new_stock, 9, true));

  if (masks::run_standard_mask("Warenbewegung:", kConfirmMask, masks::kShowOnly) < 0) return;
  if (!runtime::ANSWERED_YES()) return;
  vars::V_SET(var::ar_bestand, 0, vars::V_GET(var::edit_real, 2));
  recfiles::XSAM& file = xsam_file(kArticleFile);
  file.REWRITE();
  recfiles::XSAM_REPORT(file);
}

}  // namespace app::articles
