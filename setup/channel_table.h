// Key 3 of the main menu: the print channels 1 .. 32 with name, device, driver and the flags
// A, S and P. F3 in the driver cell offers the built-in drivers.
#pragma once

#include "setup/table_screen.h"

namespace setup {

class ChannelTable : public LineTable {
 public:
  ChannelTable();  // from the channel table of the printing module

  void ZELLE_EDIT(int c) override;
  void TABELLE_FUSS() override;

  // The rows back into channels 1 .. 32; channel 0 and flag I stay.
  void store() const;

 private:
  // The selection box of the built-in drivers over the current driver cell.
  void pick_builtin_driver();
};

// The table, then the channel file is written (a write failure is not shown).
void channel_screen();

}  // namespace setup
