// Date keys and placeholders of the dunning letters, and the editor of the letter texts.
#include <array>
#include <string>

#include "app/openitems/item_masks.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "runtime/currency.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::openitems {

std::string dunning_date_key(std::string_view date) {
  if (date.size() != 8) return runtime::SPACES(6);
  return std::string(date.substr(6, 2)) + std::string(date.substr(3, 2)) +
         std::string(date.substr(0, 2));
}

namespace {

// Letter texts written for the old currency name it after the amount ("##BETRAG### DM"):
// in today's currency that "DM" becomes its currency text; the line keeps its length.
void today_currency_after(std::string& line, std::size_t end) {
  if (runtime::OLD_CURRENCY_MODE()) return;
  std::size_t at = end;
  if (at < line.size() && line[at] == ' ') ++at;
  if (line.compare(at, 2, "DM") != 0) return;
  if (at + 2 < line.size() && line[at + 2] != ' ' && line[at + 2] != '.' && line[at + 2] != ',') return;
  const std::size_t width = line.size();
  line.replace(at, 2, runtime::CURRENCY_TEXT());
  line.resize(width, ' ');
}

}  // namespace

std::string replace_placeholders(std::string line, std::string_view number, std::string_view date,
                                 std::string_view amount) {
  struct Placeholder {
    std::string_view mark;
    std::string_view text;
  };
  const std::array<Placeholder, 3> placeholders = {
      {{"##RE_NR#", number}, {"#RE_DAT#", date}, {"##BETRAG###", amount}}};
  // Every placeholder begins with "#": most lines have none.
  if (line.find('#') == std::string::npos) return line;
  for (const Placeholder& p : placeholders) {
    const int at = runtime::POS_FROM(1, line, p.mark);
    if (at == 0) continue;
    // Exactly the placeholder's length is overwritten, whatever the text's length.
    runtime::PUT_TEXT(line, at, vars::V_PAD(p.text, static_cast<int>(p.mark.size())));
    if (p.mark == "##BETRAG###") today_currency_after(line, static_cast<std::size_t>(at - 1) + p.mark.size());
  }
  return line;
}

void dunning_texts_editor() {
  recfiles::BRAM& texts = data_files().dunning_texts;
  for (;;) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0,
                         "Mahntexte erfassen:\\<1> Zahlungserinnerung\\<2> 2. Mahnung\\"
                         "<3> 3.Mahnung\\<4> Letzte Mahnung\\<0> Zurück\\"_cp);
    const int level = runtime::CHOOSE_KEY("12340");
    if (level < 1 || level > 4) return;
    recfiles::BRAM_READ(texts, level);
    if (texts.error_code != 0) {
      recfiles::BRAM_REPORT(texts);
      continue;
    }
    std::array<std::string, 16> text_lines;
    for (std::size_t k = 0; k < text_lines.size(); ++k)
      text_lines[k] = " >|mt_text[" + std::to_string(k + 1) + "]< ";
    MaskLines lines = {"", " Titel:>|mt_titel]< ", ""};
    for (const std::string& l : text_lines) lines.push_back(l);
    lines.push_back("");
    // Written back however the mask was left: ESC keeps what was typed as well.
    edit_mask("Mahntexte erfassen Mahnstufe " + std::to_string(level), lines);
    recfiles::BRAM_WRITE(texts, level);
    recfiles::BRAM_REPORT(texts);
  }
}

}  // namespace app::openitems
