// The open-item lists: by number on the screen and on paper, and the overview by level.
#include <array>
#include <string>

#include "app/openitems/item_file.h"
#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "runtime/currency.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

constexpr int kLevels = 5;  // 0 (none) .. 4

// The end of a list reached by PLUS: any status but 0 ends the records.
[[nodiscard]] std::int16_t read_next_item() {
  items().PLUS();
  return items().error_code();
}

class NumberScreenList : public print::lists::BILDLISTE {
 public:
  NumberScreenList()
      : BILDLISTE(0, 0, "OP-Liste nach Nummer:",
                  "Beleg    vom           Betrag  Mahnstufe und Mahndaten") {}

  void read_first_record() override {
    items().FIRST(kNumberIndex);
    status = items().error_code();
    report_failure();
  }
  void read_next_record() override { status = read_next_item(); }
  void show_record() override {
    std::string line = item(var::ma_nr) + " " + item(var::ma_vom) + " " + item(var::ma_betrag) + "  " +
                       item(var::ma_stat);
    for (int k = 1; k <= 4; ++k) line += " " + item(var::ma_dat, k);
    runtime::WRITELN(line);
    if (!runtime::TRIM(item(var::ma_buhaid)).empty())
      runtime::WRITELN(runtime::SPACES(9) + item(var::ma_buhaid));
    line_count = static_cast<std::int16_t>(line_count + 2);
    sum += vars::V_GETREAL(var::ma_betrag, 1);
    ++count;
  }
  void before_list_end_rule() override {
    runtime::WRITELN("Summe: " + trimmed_amount(sum) + " " + runtime::CURRENCY_TEXT() + " in " + std::to_string(count) +
                     " Offenen Posten");
  }

 private:
  double sum = 0;
  int count = 0;
};

class NumberPrintList : public print::lists::DRUCKLISTE {
 public:
  NumberPrintList()
      : DRUCKLISTE(0, 0, "OP-Liste", "KORVALIS Offene-Posten-Liste per " + vars::V_GET(vars::datum, 1),
                   "BelegNr   vom            Betrag  Mahnstufe und Mahndaten           ") {}

  void open_output() override { status = print::DR_JOB_OEFFNEN(kListJob); }
  void read_first_record() override { status = PICK_OPEN_ITEM("OP-Liste drucken ab:"); }
  void read_next_record() override { status = read_next_item(); }
  void print_record() override {
    const bool second = !runtime::TRIM(item(var::ma_buhaid)).empty();
    const int lines = second ? 3 : 2;
    if (!first_line && lines_left() < lines) {
      page_break = true;
      return;
    }
    std::string line = margin + item(var::ma_nr) + "  " + item(var::ma_vom) + "  " + item(var::ma_betrag) +
                       "  " + item(var::ma_stat) + "  ";
    for (int k = 1; k <= 4; ++k) line += item(var::ma_dat, k) + "  ";
    print_text(line);
    new_line();
    if (second) {
      print_text(margin + runtime::SPACES(10) + item(var::ma_buhaid));
      new_line();
    }
    new_line();
    line_count = static_cast<std::int16_t>(line_count + lines);
    const int level = std::min<int>(std::max<int>(runtime::TEXT_TO_INT(item(var::ma_stat)), 0), 4);
    sums[static_cast<std::size_t>(level)] += vars::V_GETREAL(var::ma_betrag, 1);
    ++counts[static_cast<std::size_t>(level)];
  }
  void before_list_end_rule() override {
    double total = 0;
    int total_count = 0;
    for (int level = 0; level < kLevels; ++level) {
      const auto l = static_cast<std::size_t>(level);
      total += sums[l];
      total_count += counts[l];
      if (runtime::rounds_to_zero(sums[l])) continue;
      print_text(margin + count_text(counts[l], 2) + " Posten in Mahnstufe " +
                 std::to_string(level) + ": " + amount11(sums[l]));
      new_line();
    }
    new_line();
    print_text(margin + std::to_string(total_count) + " Offene Posten, Gesamtsumme: " +
               amount11(total));
    new_line();
  }

 private:
  std::array<double, kLevels> sums{};
  std::array<int, kLevels> counts{};
};

}  // namespace

void show_items_by_number() {
  NumberScreenList list;
  print::lists::LISTENANZEIGE(list);
}

void print_items_by_number() {
  NumberPrintList list;
  print::lists::LISTENDRUCK(list);
}

void show_overview() {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "OP-Übersicht:\\Summen werden berechnet...\\Bitte warten!\\"_cp);
  std::array<double, kLevels> sums{};
  std::array<int, kLevels> counts{};
  items().FIRST(kNumberIndex);
  while (items().error_code() == 0) {
    int level = runtime::TEXT_TO_INT(item(var::ma_stat));
    if (level < 0 || level > 4) level = 0;
    sums[static_cast<std::size_t>(level)] += vars::V_GETREAL(var::ma_betrag, 1);
    ++counts[static_cast<std::size_t>(level)];
    items().PLUS();
  }
  // Only the end of the records (or an empty file) completes the sums; any other failure
  // is shown instead of totals that would look complete.
  const std::int16_t end = items().error_code();
  if (end != recfiles::xsam_error::kPastEnd && end != recfiles::xsam_error::kEmpty) {
    report_failure();
    return;
  }
  double total = 0;
  int total_count = 0;
  std::string text("OP-Übersicht:\\Mahnstufe  Anz      Betrag\\--------------------------\\"_cp);
  for (int level = 0; level < kLevels; ++level) {
    const auto l = static_cast<std::size_t>(level);
    total += sums[l];
    total_count += counts[l];
    const std::string label = level == 0 ? " ohne     " : " " + std::to_string(level) + runtime::SPACES(8);
    text += label + count_text(counts[l], 4) + " " + amount11(sums[l]) + "\\";
  }
  text += "--------------------------\\Summe:    " + count_text(total_count, 4) + " " +
          amount11(total) + "\\";
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text);
  runtime::WAIT_KEY();
}

}  // namespace app::openitems
