// The article information screen.
#include <string>
#include <string_view>

#include "app/articles/article_operations.h"
#include "app/articles/articles.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::articles {

namespace {

constexpr int kTitleRole = 23, kScreenRole = 22, kLabelRole = 24, kValueRole = 26;
constexpr std::string_view kIndent = "                 ";  // under the values, 17 blanks

void info_line(std::string_view label, std::string_view value) {
  runtime::USE_ROLE(kLabelRole);
  runtime::WRITE(label);
  runtime::USE_ROLE(kValueRole);
  runtime::WRITELN(value);
}

// Lines 2 and 3 of a three-line field under its first line, when they hold text.
void follow_lines(std::string_view name, bool only_when_filled) {
  for (int i = 2; i <= 3; ++i) {
    const std::string text = vars::V_GET(name, i);
    if (only_when_filled && blank(text)) continue;
    info_line(kIndent, text);
  }
}

std::string value(std::string_view name, int index = 0) { return vars::V_GET(name, index); }

}  // namespace

std::string vat_rate_text(std::string_view key) {
  int rate = runtime::TEXT_TO_INT(key);
  // The keys of invoice lines: blank or 0 the full rate, 1 the second, 2 the third; any
  // other key counts as the full rate.
  if (rate < 0 || rate > 2) rate = 0;
  return runtime::TRIM(vars::V_GET(var::st_mwst, rate + 1)) + " %";
}

void article_info() {
  if (PICK_ARTICLE("Artikelinfo:") != 0) return;
  runtime::TITLE_SCREEN(kTitleRole, kScreenRole, "Artikelinfo Bildschirm");
  runtime::WRITELN();
  info_line("ArtNr          : ", value("ar_nr"));
  info_line("Bezeichnung    : ", value("ar_bez", 1));
  follow_lines("ar_bez", true);
  info_line("Einheit        : ", value("ar_ein"));
  info_line("Artikelgruppe  : ", value("ar_typ"));
  info_line("VK-Preis Netto : ", value("ar_netto"));
  info_line("VK-Preis Brutto: ", value("ar_brutto"));
  info_line("EK-Preis       : ", value("ar_ek"));
  info_line("Mwst-Satz      : ", vat_rate_text(value("ar_mws")));
  info_line("Bestand        : ", value("ar_bestand"));
  info_line("Mindestbestand : ", value("ar_mindest"));
  info_line("Bemerkungen    : ", value("ar_bem", 1));
  follow_lines("ar_bem", false);
  runtime::WAIT_KEY();
}

}  // namespace app::articles
