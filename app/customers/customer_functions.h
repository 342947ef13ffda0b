// The functions behind the customer-file menus, each one a complete dialog.
#pragma once

#include <cstdint>

namespace app::customers {

// "<1> Kunde eingeben", "<2> Kunde ändern", "<3> Kunde löschen".
void enter_customer();
void change_customer();
void delete_customer();

// The screen lists and the information screen.
void screen_customer_list();
void screen_turnover_list();
void customer_information();

// The printed lists; a turnover list printed to its end offers to clear all turnovers.
void printed_customer_list();
void printed_turnover_list();
void clear_all_turnovers();

// Labels: one address on the label stock (print job 4), the label test before a run, and
// the two runs.
void PRINT_LABEL();
// 0: print the labels; 27: the user cancelled; -1: a print error.
[[nodiscard]] std::int16_t LABEL_TEST();
void labels_for_one_customer();
void labels_for_many_customers();

}  // namespace app::customers
