// What a booking will write, and whether it may start: the checks run before the first write,
// so that a booking that cannot be whole books nothing.
#include <cstdint>
#include <string>

#include "app/einvoice/seller_variables.h"
#include "app/invoices/booking_run.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "print/print.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "recfiles/recfiles.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

// Space is counted in the blocks that common Linux file systems give a file.
constexpr std::uint64_t kBlock = 4096;
constexpr std::uint64_t kJournalLineBytes = 177;

std::uint64_t in_blocks(std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

std::string kilobytes(std::uint64_t bytes) { return std::to_string(bytes / 1024); }

// One name the booking writes, and the room on the disk the write takes.
struct Target {
  std::string name;
  bool directory = false;
  std::uint64_t room = 0;
};

std::vector<Target> targets(const BookingPlan& plan) {
  std::vector<Target> t;
  t.push_back({xsam_file(kArticleFile).file_name(), false, 0});  // records rewritten in place
  if (plan.stock_only) return t;
  const platform::EntryInfo journal = platform::entry_info(openitems::kJournalFile);
  t.push_back({std::string(openitems::kJournalFile), false,
               in_blocks(journal.size + kJournalLineBytes) - in_blocks(journal.size)});
  // The number file is written anew beside the old one before it takes its name.
  t.push_back({std::string(kInvoiceNumberFile), false, kBlock});
  if (plan.customer) t.push_back({xsam_file(kCustomerFile).file_name(), false, 0});
  if (plan.einvoice_bytes) {
    // A new file in the folder (an issued one is never written again).
    const std::string folder = runtime::TRIM(vars::V_GET(var::er_ordner, 1));
    t.push_back({folder.empty() ? std::string(".") : folder, true,
                 kBlock + in_blocks(*plan.einvoice_bytes)});
  }
  if (plan.open_item) {
    recfiles::XSAM& items = xsam_file(kOpenItemFile);
    t.push_back({items.file_name(), false,
                 in_blocks(static_cast<std::uint64_t>(items.space_for_add()))});
  }
  return t;
}

// Why the name cannot take the write, or empty.
std::string why_not_writable(const Target& t) {
  const platform::EntryInfo e = platform::entry_info(t.name);
  using platform::EntryKind;
  const std::string what = (t.directory ? "Der Ordner " : "Die Datei ") + t.name;
  switch (e.kind) {
    case EntryKind::kLink:
      return what + " ist ein Verweis (Link),\\" +
             (t.directory ? "kein einfacher Ordner.\\" : "keine einfache Datei.\\");
    case EntryKind::kDirectory:
      if (!t.directory) return what + " ist ein Ordner,\\keine einfache Datei.\\";
      break;
    case EntryKind::kOther:
      return what + " ist keine einfache Datei.\\";
    case EntryKind::kPlainFile:
      if (t.directory) return what + " ist eine Datei, kein Ordner.\\";
      break;
    case EntryKind::kMissing:
      if (!e.writable) return what + " kann nicht angelegt werden:\\kein Schreibrecht im Ordner.\\";
      return {};
  }
  if (!e.writable) return what + std::string(" ist schreibgeschützt.\\"_cp);
  return {};
}

bool refuse(const std::string& why) {
  booking_box(std::string("Buchung nicht möglich:\\"_cp) + why + "Es wurde nichts gebucht.\\");
  return false;
}

}  // namespace

std::vector<BookingStep> BookingPlan::steps() const {
  std::vector<BookingStep> s = {BookingStep::kStock};
  if (stock_only) return s;
  s.push_back(BookingStep::kJournal);
  s.push_back(BookingStep::kNumberFile);
  if (customer) s.push_back(BookingStep::kTurnover);
  if (einvoice_bytes) s.push_back(BookingStep::kEinvoice);
  if (open_item) s.push_back(BookingStep::kOpenItem);
  return s;
}

std::string BookingPlan::document() const {
  const std::string number = runtime::TRIM(vars::V_GET(var::r_nr, 1));
  if (stock_only) return "LIEFERSCHEIN " + number;
  return (as == BookAs::kInvoice ? "RECHNUNG " : "GUTSCHRIFT ") + number;
}

bool printed_for_booking() {
  if (print::printed_to_end()) return true;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0,
                       "Druckprogramme:\\Der Beleg wurde nicht bis zum Ende\\"
                       "gedruckt. Es wurde nichts gebucht.\\Bitte Taste drücken!\\"_cp);
  runtime::WAIT_KEY();
  return false;
}

BookingPlan plan_booking(BookAs as, bool stock_only) {
  BookingPlan plan;
  plan.as = as;
  plan.stock_only = stock_only;
  plan.amounts = booking_amounts();
  if (stock_only) return plan;
  plan.customer = recipient_is_customer();
  plan.open_item = as == BookAs::kInvoice && amount_due(plan.amounts) != 0;
  plan.einvoice_bytes = einvoice::EINVOICE_SIZE(einvoice_booking(as, plan.amounts));
  return plan;
}

namespace {

// The reason, or empty, why the files of the plan cannot take its writes.
std::string why_files_cannot_take(const BookingPlan& plan) {
  // The booking record: the file and, while it is replaced, its new form.
  std::uint64_t room = 2 * kBlock;
  for (const Target& t : targets(plan)) {
    if (std::string why = why_not_writable(t); !why.empty()) return why;
    room += t.room;
  }
  const std::optional<std::uint64_t> free = platform::free_space("");
  if (!free || *free < room)
    return "Zu wenig Platz auf der Festplatte:\\" + std::string("benötigt "_cp) + kilobytes(room) +
           " kB, frei " + kilobytes(free.value_or(0)) + " kB.\\";
  return {};
}

}  // namespace

bool booking_may_start(const BookingPlan& plan) {
  if (!printed_for_booking()) return false;
  // A delivery note books stock only; it needs no number.
  if (!plan.stock_only && runtime::TRIM(vars::V_GET(var::r_nr, 1)).empty())
    return refuse("Die Rechnung hat keine Nummer.\\Bitte die Nummer im Rechnungskopf\\"
                  "eingeben und neu drucken.\\");
  if (!plan.stock_only && !NUMBER_MAY_BE_BOOKED()) return false;
  if (const std::string why = why_files_cannot_take(plan); !why.empty()) return refuse(why);
  return true;
}

std::string write_failure(std::string_view file, int dos_error) {
  const std::string name(file);
  const std::optional<std::uint64_t> free = platform::free_space("");
  if (dos_error == 101 && free && *free < kBlock) return "Festplatte voll: " + name;
  if (dos_error == 5) return "Kein Schreibzugriff: " + name;
  if (dos_error == 150) return std::string("Schreibgeschützt: "_cp) + name;
  return "Fehler " + std::to_string(dos_error) + " beim Schreiben: " + name;
}

}  // namespace app::invoices
