// The lists and boxes behind the OP menus. Internal to the module.
#pragma once

#include "app/openitems/openitems.h"

namespace app::openitems {

void show_items_by_number();
void print_items_by_number();
void show_overview();
void show_journal();
void print_journal();
// The hooks of the posting-batch export; empty ones when none are set.
const JournalExport& journal_export();
// "Kontoauszug Kunde" from the menu: the customer is chosen first.
void statement_from_menu();

void enter_payment();
void add_item_by_hand();
void change_item();
void delete_item();

}  // namespace app::openitems
