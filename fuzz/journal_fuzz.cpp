// The invoice journal "WG_RJ.DAT", read by the journal lists and appended to by the booking
// of an invoice. Any file reads; a line appended to it keeps every complete line before it
// and is read back as written; the screen list shows it.
#include <string>
#include <vector>

#include "app/openitems/openitems.h"
#include "fuzz/fuzz_support.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "vars/vars.h"

namespace {

namespace oi = app::openitems;

bool same(const oi::JournalLine& a, const oi::JournalLine& b) {
  return oi::journal_line_text(a) == oi::journal_line_text(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file(std::string(oi::kJournalFile), bytes);
  fuzz::Session session;
  if (!session.start({print::DRUCKER_INIT, vars::VARS_INIT, print::lists::LISTGEN_INIT})) return 0;
  fuzz::run_orderly([] {
    const std::vector<oi::JournalLine> before = oi::read_journal();
    for (const oi::JournalLine& line : before)
      fuzz::check(oi::journal_line_text(line).size() == oi::kJournalLineLength,
                  "a line read from the journal does not make a 175-character line");

    oi::JournalLine added;
    added.marker = std::string(oi::kCreditNoteMarker);
    added.number = "00004711";
    added.date = "24.12.26";
    added.name = "Direktfakturierung";
    added.document = "GUTSCHRIFT 00004711";
    added.final_amount = -119;
    added.base = {-100, 0, 0};
    added.vat = {-19, 0, 0};
    oi::append_journal_line(added);
    const std::vector<oi::JournalLine> after = oi::read_journal();
    fuzz::check(after.size() == before.size() + 1, "appending did not add exactly one line");
    for (std::size_t i = 0; i < before.size(); ++i)
      fuzz::check(same(before[i], after[i]), "appending changed a line before it");
    fuzz::check(same(after.back(), added), "the appended line reads back otherwise");
  });
  return 0;
}
