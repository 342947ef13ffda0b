// The export settings "2_EXPO.DAT", read when the posting batch is written or its settings
// mask is opened, and the list of exported journal lines "2_EXPB.DAT" beside it. Any file
// reads; settings that load are saved and loaded again unchanged; the lines a journal holds
// are counted as exported once they are noted.
#include <string>
#include <vector>

#include "app/export/exported_lines.h"
#include "app/export/settings.h"
#include "fuzz/fuzz_support.h"
#include "print/print.h"
#include "vars/vars.h"

namespace {

namespace ex = app::exports;

bool same(const ex::Settings& a, const ex::Settings& b) {
  return a.consultant == b.consultant && a.client == b.client && a.fiscal_day == b.fiscal_day &&
         a.fiscal_month == b.fiscal_month && a.account_length == b.account_length &&
         a.chart == b.chart && a.accounts == b.accounts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file(std::string(ex::kSettingsFile), bytes);
  fuzz::write_file(std::string(ex::kExportedLinesFile), bytes);
  fuzz::Session session;
  if (!session.start({print::DRUCKER_INIT, vars::VARS_INIT})) return 0;
  fuzz::run_orderly([] {
    ex::LOAD_EXPORT_SETTINGS();
    const ex::Settings loaded = ex::settings_from_variables();
    (void)ex::settings_problem(loaded);
    ex::SAVE_EXPORT_SETTINGS();
    ex::LOAD_EXPORT_SETTINGS();
    fuzz::check(same(ex::settings_from_variables(), loaded),
                "the export settings changed on saving and loading");

    std::vector<app::openitems::JournalLine> lines(1);
    lines[0].marker = "~R";
    lines[0].number = "00004711";
    lines[0].date = "24.12.26";
    (void)ex::count_unexported(lines);
    if (ex::note_exported(lines))
      fuzz::check(ex::count_unexported(lines) == 0, "a noted line counts as never exported");
  });
  return 0;
}
