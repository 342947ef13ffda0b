// "Export für Steuerberater": the journal lines of a period as a posting batch.
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "app/customers/customers.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/seller_variables.h"
#include "app/export/export.h"
#include "app/export/export_variables.h"
#include "app/export/exported_lines.h"
#include "app/export/posting_batch.h"
#include "app/export/settings.h"
#include "app/invoices/archive.h"
#include "app/openitems/openitems.h"
#include "masks/masks.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::exports {

namespace {

constexpr std::string_view kTitle = "Export für Steuerberater:"_cp;

// The text has to end with a backslash, which ends a line of the box, because the key prompt is
// appended directly to it.
void box(std::string_view lines) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, std::string(kTitle) + "\\" + std::string(lines) +
                                 std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
}

// A box that offers to correct the input; false for ESC.
bool correct(std::string_view lines) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, std::string(kTitle) + "\\" + std::string(lines) +
                                 "[ENTER] Berichtigen   [ESC] Verwerfen\\");
  return !runtime::ESC_KEY();
}

std::string date_text(const Day& d) {
  const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return two(d.day) + "." + two(d.month) + "." + two(d.year % 100);
}

// The previous month of the working date.
void propose_period() {
  Day today;
  // Without a readable working date the two period fields are left as they are.
  if (!parse_day(vars::V_GET(vars::datum, 1), today)) return;
  Day from{today.year, today.month - 1, 1};
  // In January month - 1 gives 0, which stands for December of the year before.
  if (from.month == 0) from = {today.year - 1, 12, 1};
  Day to = from;
  // Finds the last day of the month by trial: for February 2027 the 31st, 30th and 29th are
  // refused and the 28th is taken.
  for (int d = 31; d >= 28; --d) {
    to.day = d;
    if (parse_day(date_text(to), to)) break;
  }
  vars::V_SET(var::ex_von, 1, date_text(from));
  vars::V_SET(var::ex_bis, 1, date_text(to));
}

// The period typed; false when the user gave up.
bool ask_period(const Settings& s, Day& from, Day& to) {
  // Proposed once, outside the loop, so that a period the user typed is still there after a
  // correction.
  propose_period();
  for (;;) {
    const int key = masks::run_standard_mask(
        kTitle, {"", " Zeitraum vom: >|ex_von]<  bis: >|ex_bis]< ", ""}, 1);
    if (key == runtime::key::kEsc || key < 0) return false;
    // Parsing fills the caller's two days directly, and to < from is evaluated only when both
    // could be read. After a false return the days may be half filled, so the caller has to stop.
    if (!parse_day(vars::V_GET(var::ex_von, 1), from) || !parse_day(vars::V_GET(var::ex_bis, 1), to) ||
        to < from) {
      if (!correct("Bitte einen gültigen Zeitraum\\eingeben.\\"_cp)) return false;
      continue;
    }
    // With a fiscal year that starts on 01.07., a period from 15.06. to 15.07. is refused although
    // its dates are in order.
    if (fiscal_year_start(s, from) != fiscal_year_start(s, to)) {
      if (!correct("Der Zeitraum muß in einem\\Wirtschaftsjahr liegen.\\"_cp)) return false;
      continue;
    }
    return true;
  }
}

// Local time down to the millisecond as 17 digits: 3 February 2027, 14:05:09.007 gives
// 20270203140509007.
std::string created_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  char text[64];
  // The remainder is negative only for a clock before 1970; 0 then keeps a minus sign out of the
  // digits.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                ms < 0 ? 0 : ms);
  return text;
}

// The customer and type of an entry from the open item or the archived invoice of its
// number, else the one customer with the entry's name text as accounting name.
EntryFacts facts_of(const openitems::JournalLine& line) {
  EntryFacts facts;
  const invoices::ArchivedInvoice archived = invoices::archived_invoice(line.number);
  // The type is known only from the archive, so an entry without an archived invoice counts as not
  // being of type 3.
  facts.type_three = archived.found && archived.type == 3;
  facts.customer = runtime::TRIM(openitems::open_item_customer(line.number));
  if (facts.customer.empty()) facts.customer = runtime::TRIM(archived.customer);
  if (facts.customer.empty()) {
    const std::vector<std::string> ids = customers::customers_with_accounting_name(line.name);
    // Two customers with the same name decide nothing: the number stays empty, and the entry is
    // booked on the collective debtor.
    if (ids.size() == 1) facts.customer = runtime::TRIM(ids[0]);
  }
  return facts;
}

}  // namespace

// Every check that fails returns before a file is written, and the journal lines are noted as
// exported only once the file is there.
void tax_advisor_export() {
  LOAD_EXPORT_SETTINGS();
  // er_kat2 is read further down; the seller data is loaded only when the variable does not exist
  // yet, so values already in memory are not replaced.
  if (vars::V_FIND("er_kat2") == 0) einvoice::LOAD_SELLER_DATA();
  BatchFrame frame;
  frame.settings = settings_from_variables();
  std::string problem = settings_problem(frame.settings);
  // settings_problem lets 0 pass for both numbers; a batch needs them, so they are asked for here.
  if (problem.empty() && (frame.settings.consultant == 0 || frame.settings.client == 0))
    problem = "Berater- und Mandantennummer";
  if (!problem.empty()) {
    box(std::string("Bitte zuerst in den Stammdaten\\die Export-Einstellungen\\ergänzen:\\"_cp) +
        problem + "\\");
    return;
  }
  if (!ask_period(frame.settings, frame.from, frame.to)) return;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, std::string(kTitle) + "\\Bitte warten!\\");

  std::vector<openitems::JournalLine> chosen;
  for (const openitems::JournalLine& line : openitems::read_journal()) {
    Day d;
    // Both ends of the period are included, and a line whose date cannot be read belongs to no
    // period.
    if (parse_day(line.date, d) && frame.from <= d && d <= frame.to) chosen.push_back(line);
  }
  if (chosen.empty()) {
    box("Im Zeitraum gibt es keine\\Buchungen. Es wurde keine\\Datei geschrieben.\\");
    return;
  }
  // The frame has to be complete from here on, because the postings, the file name and the file
  // content are all made from it.
  frame.created = created_now();
  frame.currency = runtime::TRIM(vars::V_GET(var::er_waehrung, 1));
  if (frame.currency.empty()) frame.currency = "EUR";
  frame.category_two = runtime::TRIM(vars::V_GET(var::er_kat2, 1));
  std::vector<Posting> postings;
  // One journal line can give several postings or none, so the count in the closing message is one
  // of postings, not of journal lines.
  for (const openitems::JournalLine& line : chosen)
    for (Posting& p : postings_of(line, facts_of(line), frame)) postings.push_back(std::move(p));

  const std::string name = batch_file_name(frame);
  // After a failed write the function leaves without noting anything, so these lines are not
  // marked as exported.
  if (const int e = platform::write_whole_file(name, batch_file(frame, postings)); e != 0) {
    box("Die Datei\\" + name + "\\konnte nicht geschrieben\\werden (Fehler " + std::to_string(e) +
        ").\\");
    return;
  }
  // A failure here does not take the file back; the closing message reports the file and adds that
  // the note is missing.
  const bool noted = note_exported(chosen);
  box("Die Datei\\" + name + "\\wurde geschrieben (" + std::to_string(postings.size()) +
      " Buchungszeilen).\\" +
      (noted ? std::string() : std::string("Der Export konnte nicht\\vermerkt werden.\\")));
}

}  // namespace app::exports
