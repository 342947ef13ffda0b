// Choosing an article in the selection dialog, finding one by number, and the stock
// change that booked invoices make.
#include <string>

#include "app/articles/articles.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "recfiles/recfiles.h"
#include "recfiles/select.h"
#include "runtime/numbers.h"
#include "vars/vars.h"

namespace app::articles {

namespace {

constexpr int kNumberLength = 6;

// The number as the index holds it: cut or blank-padded to its 6 characters.
std::string number_key(std::string_view number) {
  std::string key(number.substr(0, kNumberLength));
  key.resize(kNumberLength, ' ');
  return key;
}

}  // namespace

std::int16_t PICK_ARTICLE(std::string_view title) {
  recfiles::XSAM& file = xsam_file(kArticleFile);
  vars::V_CLEAR(var::ar_nr);
  const std::string search_mask = std::string(title) + "\\\\ ArtNr:>|ar_nr]<\\\\";
  recfiles::SELECT(file, 1, search_mask,
                   " Artikel:\\\\ |ar_nr] \\\\ |ar_bez[1] \\ |ar_bez[2] \\ |ar_bez[3] \\\\");
  return file.error_code();
}

bool FIND_ARTICLE(std::string_view number) {
  recfiles::XSAM& file = xsam_file(kArticleFile);
  file.SUCHE(1, number_key(number));
  return file.error_code() == 0;
}

std::int16_t book_stock(std::string_view number, double movement) {
  recfiles::XSAM& file = xsam_file(kArticleFile);
  if (!FIND_ARTICLE(number)) {
    const std::int16_t code = file.error_code();
    // An article that is not there (or an empty file) is no error of the booking.
    if (code == recfiles::xsam_error::kKeyNotFound || code == recfiles::xsam_error::kEmpty)
      return code;
    recfiles::XSAM_REPORT(file);
    return code;
  }
  const double stock = runtime::ROUND2(vars::V_GETREAL(var::ar_bestand, 0) + movement);
  vars::V_SET(var::ar_bestand, 0, runtime::AMOUNT_TEXT(stock, 9, true));
  file.REWRITE();
  recfiles::XSAM_REPORT(file);
  return file.error_code();
}

}  // namespace app::articles
