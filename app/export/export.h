// Data for the tax advisor: the invoice journal as a DATEV posting batch ("Buchungsstapel",
// an "EXTF_" CSV file), with its settings in the master data. The main program registers
// the menu items with the menus below that offer them.
#pragma once

namespace app::exports {

// Joins "<3> Export für Steuerberater" to the journal's printer lists (with the warning
// before never-exported journal data is deleted) and the settings mask to the master-data
// menu.
void register_exports();

// The settings mask ("Export für Steuerberater" in the master data), saved when left.
void export_settings_menu();

// "Export für Steuerberater": asks for the period and writes the posting batch.
void tax_advisor_export();

}  // namespace app::exports
