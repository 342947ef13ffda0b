// The invoice journal on the screen and on paper.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "app/openitems/item_file.h"
#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "platform/shared_files.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "runtime/context.h"
#include "runtime/currency.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/text.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

constexpr std::string_view kHeading = "Datum     Beleg/Buchungstext                             Betrag";
constexpr int kPageLines = 50;
constexpr std::int16_t kNoMoreLines = -1;

// The journal's lines read one at a time into the current line, shared by both lists.
class JournalSource {
 protected:
  explicit JournalSource(JournalReader reader) : reader_(std::move(reader)) {}
  [[nodiscard]] std::int16_t first() {
    reader_.rewind();
    return next();
  }
  [[nodiscard]] std::int16_t next() { return reader_.next(current_) ? 0 : kNoMoreLines; }
  const JournalLineView& current() const { return current_; }

 private:
  JournalReader reader_;
  JournalLineView current_;
};

class JournalScreenList : public print::lists::BILDLISTE, JournalSource {
 public:
  explicit JournalScreenList(JournalReader reader)
      : BILDLISTE(0, 0, "Rechnungsjournal:", kHeading), JournalSource(std::move(reader)) {}

  void read_first_record() override { status = first(); }
  void read_next_record() override { status = next(); }
  void show_record() override {
    const JournalLineView& l = current();
    runtime::WRITELN(std::string(l.date).append("  ").append(l.document).append("  ") + amount11(l.final_amount));
    runtime::WRITELN(runtime::SPACES(10).append(l.name));
    line_count = static_cast<std::int16_t>(line_count + 2);
    sum_ += l.final_amount;
  }
  void before_list_end_rule() override { runtime::WRITELN("Summe: " + trimmed_amount(sum_)); }

 private:
  double sum_ = 0;
};

class JournalPrintList : public print::lists::DRUCKLISTE, JournalSource {
 public:
  explicit JournalPrintList(JournalReader reader)
      : DRUCKLISTE(kPageLines, 0, "Rechnungsjournal",
                   "KORVALIS Rechnungsjournal per " + vars::V_GET(vars::datum, 1), kHeading),
        JournalSource(std::move(reader)) {}

  void open_output() override { status = print::DR_JOB_OEFFNEN(kListJob); }
  void read_first_record() override {
    status = first();
    if (status != 0) return;
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, "Rechnungsjournal:\\Die Mehrwertsteuer gesondert\\ausweisen (J/N)?\\");
    const runtime::YesNo choice = runtime::CHOOSE_YES_NO();
    if (choice == runtime::YesNo::kEsc) status = 27;
    with_vat_ = choice == runtime::YesNo::kYes;
  }
  void read_next_record() override { status = next(); }
  void print_record() override {
    const JournalLineView& l = current();
    // The record's lines go to the printer as one run, on this page or, when it has no room
    // for them all, on the next.
    std::size_t n = 0;
    lines_[n].assign(margin).append(l.date).append("  ").append(l.document).append("  ");
    append_amount(lines_[n++], l.final_amount, l.amounts_as_written[0]);
    lines_[n++].assign(name_start_).append(l.name);
    if (with_vat_) {
      for (std::size_t k = 0; k < 3; ++k)
        if (shown(l.vat[k], l.base[k]))
          vat_line(lines_[n++], k, l.vat[k], l.base[k], l.amounts_as_written[4 + k], l.amounts_as_written[1 + k]);
      lines_[n++].clear();
    }
    const int lines = static_cast<int>(n);
    if (!first_line && lines_left() < lines) {
      page_break = true;
      return;
    }
    std::array<std::string_view, kMostRecordLines> views;
    std::copy(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(n), views.begin());
    print::print_lines(std::span<const std::string_view>(views.data(), n));
    line_count = static_cast<std::int16_t>(line_count + lines);
    final_sum_ += l.final_amount;
    for (std::size_t k = 0; k < 3; ++k) {
      base_sums_[k] += l.base[k];
      vat_sums_[k] += l.vat[k];
    }
  }
  void before_list_end_rule() override {
    print_line(lines_[0].assign(margin).append("Summe: ").append(trimmed_amount(final_sum_)));
    if (!with_vat_) return;
    for (std::size_t k = 0; k < 3; ++k)
      if (shown(vat_sums_[k], base_sums_[k])) {
        vat_line(lines_[0], k, vat_sums_[k], base_sums_[k]);
        print_line(lines_[0]);
      }
  }

 private:
  // A rate is shown unless its VAT plus its base come to 0.
  static bool shown(double vat, double base) { return !runtime::rounds_to_zero(vat + base); }
  // An amount appended to line: as the journal holds it where that is its layout already.
  static void append_amount(std::string& line, double value, std::string_view as_written) {
    if (as_written.empty())
      append_amount11(line, value);
    else
      line.append(as_written);
  }
  // The line of one VAT rate, made in line.
  void vat_line(std::string& line, std::size_t k, double vat, double base, std::string_view vat_as_written = {},
                std::string_view base_as_written = {}) const {
    line.assign(vat_starts_[k]);
    append_amount(line, vat, vat_as_written);
    line.append(base_start_);
    append_amount(line, base, base_as_written);
    line.append(currency_);
  }
  // The beginning of the VAT line of rate n (1 to 3) with the rate of the master data.
  std::string vat_start(int n) const { return margin + "          MwSt " + vars::V_GET(var::st_mwst, n) + "% "; }

  // The texts around the amounts, read and put together once for the whole list: what
  // stands before the name, before a rate's VAT, before its base and after it.
  const std::string name_start_ = margin + std::string(10, ' ');
  const std::array<std::string, 3> vat_starts_ = {vat_start(1), vat_start(2), vat_start(3)};
  const std::string base_start_ = " aus " + runtime::OLD_CURRENCY_PREFIX("DM");
  const std::string currency_ = runtime::OLD_CURRENCY_MODE() ? "" : " " + runtime::CURRENCY_TEXT();
  // A record's lines: two, and with the VAT detail a line per shown rate and an empty one.
  static constexpr std::size_t kMostRecordLines = 6;
  std::array<std::string, kMostRecordLines> lines_;  // their room kept from record to record
  bool with_vat_ = false;
  double final_sum_ = 0;
  std::array<double, 3> base_sums_{}, vat_sums_{};
};

// The journal's lines; the "no bookings" box when there are none.
std::optional<JournalReader> journal_lines() {
  JournalReader reader(read_journal_bytes());
  JournalLineView first;
  // The list's source reads from the first line again.
  if (reader.next(first)) return reader;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Rechnungsjournal:\\Es sind keine Buchungen\\gespeichert!\\");
  runtime::WAIT_KEY();
  return std::nullopt;
}

}  // namespace

void show_journal() {
  std::optional<JournalReader> lines = journal_lines();
  if (!lines) return;
  JournalScreenList list(std::move(*lines));
  print::lists::LISTENANZEIGE(list);
}

void print_journal() {
  std::optional<JournalReader> lines = journal_lines();
  if (!lines) return;
  JournalPrintList list(std::move(*lines));
  print::lists::LISTENDRUCK(list);
  if (list.status != 0) return;
  const JournalExport& hooks = journal_export();
  if (hooks.unexported) {
    if (const std::size_t n = hooks.unexported(read_journal()); n > 0) {
      runtime::CLEAR_SCREEN();
      runtime::MESSAGE_BOX(0, 0,
                           "Rechnungsjournal:\\Achtung: " + std::to_string(n) +
                               (n == 1 ? " Buchung wurde noch\\" : " Buchungen wurden noch\\") +
                               std::string("nicht für den Steuerberater\\exportiert!\\"
                                           "Bitte Taste drücken!\\"_cp));
      runtime::WAIT_KEY();
    }
  }
  if (!runtime::ASKED_YES("Rechnungsjournal:\\Die Daten jetzt\\löschen (J/N)?\\"_cp)) return;
  const int e = platform::shared_delete(kJournalFile);
  if (e != 0 && e != platform::kDosFileNotFound) runtime::RUN_ERROR(e);
  if (hooks.deleted) hooks.deleted();
}

namespace {

struct JournalExportState {
  JournalExport hooks;
};

}  // namespace

void set_journal_export(JournalExport hooks) {
  runtime::ctx().module<JournalExportState>().hooks = std::move(hooks);
}

const JournalExport& journal_export() { return runtime::ctx().module<JournalExportState>().hooks; }

}  // namespace app::openitems
