// The dunning run: every item whose next level has fallen due is offered for a letter.
#include <algorithm>
#include <string>

#include "app/openitems/item_file.h"
#include "app/openitems/item_masks.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/letterhead.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

namespace slot = print::slot;

constexpr int kLastLevel = 4;
constexpr int kTextLines = 16;

void lines(int n) {
  for (int i = 0; i < n; ++i) print::DR_SEQUENZ(slot::kNewLine);
}

void message(std::string_view m) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, m);
}

// The letter of the current dunning text for the current item.
void print_letter() {
  message("Druck " + runtime::TRIM(vars::V_GET(var::mt_titel, 1)) + "\\Bitte warten!\\");
  PRINT_LETTERHEAD(var::ma_adr);
  lines(4);
  print::print_text(runtime::SPACES(10) + runtime::SPACES(40) + vars::V_GET(var::st_ort, 1) + vars::V_GET(vars::datum, 1));
  lines(3);
  print::DR_SEQUENZ(slot::kCpi10);
  print::print_text(runtime::SPACES(8));
  print::DR_SEQUENZ(slot::kWideOn);
  print::print_text(vars::V_GET(var::mt_titel, 1));
  print::DR_SEQUENZ(slot::kWideOff);
  lines(3);
  print::print_text(runtime::SPACES(8) + vars::V_GET(var::ma_anrede, 1));
  lines(2);
  const std::string number = vars::V_GET(var::ma_nr, 1), date = vars::V_GET(var::ma_vom, 1),
                    amount = vars::V_GET(var::ma_betrag, 1);
  const vars::Descriptor& letter_text = vars::descriptor_of(var::mt_text);
  std::string line;
  for (int k = 1; k <= kTextLines; ++k) {
    line.assign(8, ' ');
    line += replace_placeholders(vars::VD_GET(letter_text, k), number, date, amount);
    print::print_text(line);
    lines(1);
  }
  print::DR_SEQUENZ(slot::kFormFeed);
}

enum class Answer { kSkip, kPrint, kEnd };

// The forms of an item, parsed once per run: the box with the question for the next level's
// letter, and the due date of the level after it.
struct ItemForms {
  masks::StandardForm box{"Mahnung drucken:",
                          item_box_lines({"",
                                          " Rechnung |ma_nr] vom |ma_vom] über |ma_betrag] "_cp,
                                          "",
                                          " Mahnstufe |ma_stat] ",
                                          " Mahndaten 1:|ma_dat[1] 2:|ma_dat[2] 3:|ma_dat[3] 4:|ma_dat[4] ",
                                          "",
                                          " |ma_bem[1] ",
                                          " |ma_bem[2] ",
                                          " |ma_bem[3] ",
                                          "",
                                          " Soll die |mt_titel] ",
                                          " gedruckt werden (J/N)? ",
                                          ""})};
  masks::StandardForm next_date{
      "Mahnung drucken:", {"", " Bitte Datum für die nächste "_cp, " Mahnung eingeben: >|edit_datum]< ", ""}};
};

Answer ask(ItemForms& forms, int level) {
  if (forms.box.run(masks::kShowOnly) < 0) return Answer::kEnd;
  const runtime::YesNo choice = runtime::CHOOSE_YES_NO();
  if (choice == runtime::YesNo::kEsc) return Answer::kEnd;
  if (choice == runtime::YesNo::kNo) return Answer::kSkip;
  if (level < kLastLevel - 1) {
    vars::V_CLEAR(var::edit_datum);
    const int left = forms.next_date.run(0);
    if (left < 0 || left == runtime::key::kEsc) return Answer::kEnd;
    vars::V_SET(var::ma_dat, level + 2, vars::V_GET(var::edit_datum, 1));
  }
  return Answer::kPrint;
}

// One due item: the question, the letter and the new state. False ends the run; the print
// output is then closed.
bool dun_item(ItemForms& forms, int level) {
  recfiles::BRAM& texts = data_files().dunning_texts;
  recfiles::BRAM_READ(texts, level + 1);
  if (texts.error_code != 0) {
    recfiles::BRAM_REPORT(texts);
    return false;
  }
  const Answer answer = ask(forms, level);
  if (answer == Answer::kEnd) return false;
  if (answer == Answer::kSkip) return true;
  vars::V_SET(var::ma_dat, level + 1, vars::V_GET(vars::datum, 1));
  vars::V_SET(var::ma_stat, 1, std::to_string(level + 1));
  message("Mahnung drucken:\\Bitte warten!\\");
  print_letter();
  if (print::DR_FEHLER() != 0) {
    // The item is not written back: it keeps its level and dates and comes again.
    print::DR_SCHLIESSEN();
    message("Mahnung drucken:\\Die Letzte Mahnung wurde\\fehlerhaft gedruckt.\\"
            "Bitte nochmal drucken.\\");
    runtime::WAIT_KEY();
    return false;
  }
  items().REWRITE();
  return !report_failure();
}

}  // namespace

void dunning_run() {
  const std::string today = dunning_date_key(vars::V_GET(vars::datum, 1));
  items().FIRST(kNumberIndex);
  if (report_failure()) return;
  if (print::DR_JOB_OEFFNEN(kDunningJob) != 0) return;
  ItemForms forms;
  for (;;) {
    const int level = std::max<int>(runtime::TEXT_TO_INT(vars::V_GET(var::ma_stat, 1)), 0);
    if (level < kLastLevel && dunning_date_key(vars::V_GET(var::ma_dat, level + 1)) <= today &&
        !dun_item(forms, level)) {
      print::DR_SCHLIESSEN();
      return;
    }
    items().PLUS();
    if (items().error_code() == recfiles::xsam_error::kPastEnd) break;
    if (report_failure()) {
      print::DR_SCHLIESSEN();
      return;
    }
  }
  print::DR_SCHLIESSEN();
  message("Mahnungen drucken:\\Es sind keine weiteren\\Posten zur Mahnung fällig.\\"_cp);
  runtime::WAIT_KEY();
}

}  // namespace app::openitems
