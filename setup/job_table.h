// Keys 4 and the maintenance key of the main menu: the print jobs 1 .. 99 with paper,
// width and channels; the maintenance table also edits the job names and all six channels.
#pragma once

#include "setup/table_screen.h"

namespace setup {

class JobTable : public LineTable {
 public:
  explicit JobTable(bool with_names);  // from the job table of the printing module

  // Paper, width and the channels packed to the front (the names too with names); then
  // the job file can be written.
  void store() const;

 private:
  bool with_names_;
};

// Key 4: only when the job file exists; otherwise a note that it does not.
void job_screen();
// The maintenance key: the table with names, whether the job file exists or not.
void maintenance_job_screen();

}  // namespace setup
