#include "app/customers/customer_lists.h"

#include <string>

#include "app/customers/customer_functions.h"
#include "app/customers/customer_text.h"
#include "app/customers/customers.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

constexpr int kListJob = 3;  // "KUNDENLISTEN"
constexpr std::string_view kTurnoverHeading = "Kunde                                          Umsatz";

// The turnover line of the current customer; its turnover is added to sum.
std::string turnover_line(double& sum) {
  sum += vars::V_GETREAL(var::ku_umsatz, 1);
  return vars::V_GET(var::ku_buha, 1) + "  " +
         runtime::AMOUNT_TEXT(vars::V_GETREAL(var::ku_umsatz, 1), 11, true);
}

std::string sum_line(double sum) { return "Summe: " + runtime::AMOUNT_TEXT(sum, 11, true); }

// Opens the list job; the printer is reset when the channel opened.
std::int16_t open_list_job() {
  const std::int16_t status = print::DR_JOB_OEFFNEN(kListJob);
  if (status == 0) print::DR_SEQUENZ(print::slot::kInit);
  return status;
}

}  // namespace

int edit_number_mask(std::string_view title, std::string_view line) {
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, title);
  masks::MASKE_ZEILE(m, "");
  masks::MASKE_ZEILE(m, line);
  masks::MASKE_ZEILE(m, "");
  if (m.status == 0) masks::MASKE_EDIT(m, 1);
  if (m.status < 0) {
    m.FEHLER_MELDEN();
    return m.status;
  }
  return m.status == 27 ? 27 : 0;
}

std::int16_t choose_start(std::string_view title, std::int16_t& type_filter) {
  return choose_start(title, title, type_filter);
}

std::int16_t choose_start(std::string_view title, std::string_view mask_title,
                          std::int16_t& type_filter) {
  const std::int16_t picked = PICK_CUSTOMER(title);
  if (picked != 0) return picked;
  vars::V_CLEAR(var::edit_num);
  const auto status = static_cast<std::int16_t>(
      edit_number_mask(mask_title, " Kundentyp: >|edit_num]< Leer=alle "));
  if (status == 0) type_filter = vars::V_GETINT(var::edit_num, 1);
  return status;
}

bool passes_type_filter(std::int16_t type_filter) {
  return type_filter == 0 || vars::V_GETINT(var::ku_typ, 1) == type_filter;
}

std::int16_t next_customer() {
  recfiles::XSAM& file = xsam_file(kCustomerFile);
  file.PLUS();
  return file.error_code();
}

ScreenCustomerList::ScreenCustomerList()
    : CustomerSource(0, 0, "Kundenliste:", "Suchbegriff Name und Adresse") {}

void ScreenCustomerList::show_record() {
  for (const std::string& line : fields_.lines(kScreenTextWidth)) {
    runtime::WRITELN(line);
    ++line_count;
  }
}

ScreenTurnoverList::ScreenTurnoverList()
    : CustomerSource(0, 0, "Umsatzliste:", kTurnoverHeading) {}

void ScreenTurnoverList::show_record() {
  runtime::WRITELN(turnover_line(sum_));
  ++line_count;
}

void ScreenTurnoverList::after_list_end_rule() { runtime::WRITELN(sum_line(sum_)); }

PrintedCustomerList::PrintedCustomerList()
    : CustomerSource(0, 0, "Kundenliste Drucker:",
                     "KORVALIS Kundenliste per " + vars::V_GET(vars::datum, 1),
                     "Suchbegriff Name und Adresse    " + std::string(70, ' ')) {}

void PrintedCustomerList::open_output() { status = open_list_job(); }

void PrintedCustomerList::print_record() {
  fields_.each_line(kPaperTextWidth, [this](std::string_view line) {
    line_.assign(margin).append(line);
    print_text(line_);
    new_line();
    ++line_count;
  });
}

PrintedTurnoverList::PrintedTurnoverList()
    : CustomerSource(0, 0, "Umsatzliste",
                     "KORVALIS Umsatzliste Kunden per " + vars::V_GET(vars::datum, 1),
                     kTurnoverHeading) {}

void PrintedTurnoverList::open_output() { status = open_list_job(); }

void PrintedTurnoverList::print_record() {
  print_text(margin + turnover_line(sum_));
  new_line();
  ++line_count;
}

void PrintedTurnoverList::after_list_end_rule() {
  print_text(margin + sum_line(sum_));
  new_line();
}

void screen_customer_list() {
  ScreenCustomerList list;
  print::lists::LISTENANZEIGE(list);
}

void screen_turnover_list() {
  ScreenTurnoverList list;
  print::lists::LISTENANZEIGE(list);
}

void printed_customer_list() {
  PrintedCustomerList list;
  print::lists::LISTENDRUCK(list);
}

void printed_turnover_list() {
  PrintedTurnoverList list;
  print::lists::LISTENDRUCK(list);
  if (list.status == 0) clear_all_turnovers();
}

}  // namespace app::customers
