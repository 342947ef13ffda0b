// Entry, change and deletion of articles in the article mask.
#include <array>
#include <string>
#include <string_view>

#include "app/articles/article_operations.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/articles/articles.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::articles {

namespace {

// The body of the article mask, shared by entry and change.
constexpr std::array<std::string_view, 18> kArticleMask = {
    "",
    " ArtNr   :>|ar_nr]<  Artikelgruppe >|ar_typ]< ",
    "",
    " Text    :>|ar_bez[1]< ",
    "         :>|ar_bez[2]< ",
    "         :>|ar_bez[3]< ",
    " Einheit :>|ar_ein]< ",
    "",
    " Preis   :>|ar_netto]< netto ",
    "         :>|ar_brutto]< brutto ",
    " EK-Preis:>|ar_ek]< MwSt-Schlüssel:>|ar_mws]< "_cp,
    "",
    " Bestand :>|ar_bestand]< Mindestens :>|ar_mindest]< ",
    "",
    " Bemerkungen:>|ar_bem[1]< ",
    "             >|ar_bem[2]< ",
    "             >|ar_bem[3]< ",
    "",
};

constexpr std::array<std::string_view, 9> kDeleteMask = {
    "", " Artikel |ar_nr]: ", "", " |ar_bez[1] ", " |ar_bez[2] ", " |ar_bez[3] ", "",
    " Diesen Artikel wirklich löschen (J/N)? "_cp, "",
};

constexpr std::string_view kExistsMessage =
    "Artikeleingabe:\\Ein Artikel mit dieser Nummer\\existiert bereits!\\"
    "[ENTER] Berichtigen  [ESC] Verwerfen\\";

recfiles::XSAM& file() { return xsam_file(kArticleFile); }

// Edits the article mask under its title; false after a mask error, which was shown.
bool edit_article_mask(std::string_view title) { return masks::run_standard_mask(title, kArticleMask, 1) >= 0; }

// Shows a refusal; true when the user wants to correct the input, false (ESC) to drop it.
bool correct_after(std::string_view message) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, message);
  return !runtime::ESC_KEY();
}

std::string article_number() { return vars::V_GET(var::ar_nr, 0); }

}  // namespace

void enter_article() {
  file().CLEARVARS();
  for (;;) {
    // ESC in the mask ends the editing only: the checks and the addition still follow.
    if (!edit_article_mask("Artikel eingeben:")) return;
    const std::string nr = article_number();
    if (file().EXIST(1, nr)) {
      if (correct_after(kExistsMessage)) continue;
      return;
    }
    if (blank(nr)) {
      if (correct_after("Artikeleingabe:\\Ein Artikel muß eine Nummer\\erhalten!\\"
                        "[ENTER] Berichtigen  [ESC] Verwerfen\\"_cp))
        continue;
      return;
    }
    file().ADDREC();
    recfiles::XSAM_REPORT(file());
    return;
  }
}

void change_article() {
  if (PICK_ARTICLE("Artikel ändern:"_cp) != 0) return;
  const std::string old_nr = article_number();
  for (;;) {
    if (!edit_article_mask("Artikel ändern:"_cp)) return;
    const std::string nr = article_number();
    if (nr != old_nr) {
      // EXIST leaves the chosen article the current record, so REWRITE below still
      // writes it.
      if (file().EXIST(1, nr)) {
        if (correct_after(kExistsMessage)) continue;
        return;
      }
      if (blank(nr)) {
        if (correct_after("Artikeleingabe:\\Ein Artikel muß eine Nummer\\haben!\\"
                          "[ENTER] Berichtigen  [ESC] Verwerfen\\"_cp))
          continue;
        return;
      }
    }
    file().REWRITE();
    recfiles::XSAM_REPORT(file());
    return;
  }
}

void delete_article() {
  if (PICK_ARTICLE("Artikel löschen:"_cp) != 0) return;
  if (masks::run_standard_mask("Artikel löschen:"_cp, kDeleteMask, masks::kShowOnly) < 0) return;
  if (!runtime::ANSWERED_YES()) return;
  file().DELREC();
  recfiles::XSAM_REPORT(file());
}

}  // namespace app::articles
