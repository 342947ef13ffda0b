// A document printed from the line table: page heads with the letterhead, 20 lines a page,
// carry-overs and the totals block on the last page.
#include <optional>
#include <string>
#include <vector>

#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/einvoice/supply_time.h"
#include "app/invoices/totals.h"
#include "app/invoices/working_set.h"
#include "app/shell/letterhead.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/currency.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

using runtime::SPACES;

constexpr int kLinesPerPage = 20;
constexpr int kPrintJob = 9;

void text(std::string_view t) { print::DRUCKAUSGABE() << t; }
void line(std::string_view t) {
  text(t);
  print::DR_SEQUENZ(print::slot::kNewLine);
}
std::string rule() { return SPACES(10) + std::string(83, '-'); }

// The run stops after the current page when the output was aborted or failed.
bool output_failed() { return print::DR_FEHLER() != 0; }

// A value of the seller's data, blank when the program runs without them.
std::string seller_value(std::string_view name) {
  return vars::V_FIND(name) != 0 ? runtime::TRIM(vars::V_GET(name, 1)) : std::string();
}

// Below the title line: the time of supply (on documents with totals) and the order number.
std::vector<std::string> supply_and_order_lines(bool with_supply) {
  std::vector<std::string> lines;
  if (with_supply) {
    const std::optional<einvoice::SupplyTime> t = einvoice::supply_time(vars::V_GET(var::r_leistung, 1));
    if (!t || t->from.empty())
      lines.emplace_back("Leistungsdatum entspricht Rechnungsdatum");
    else if (t->to.empty())
      lines.push_back("Leistungsdatum: " + t->from);
    else
      lines.push_back("Leistungszeitraum: " + t->from + " bis " + t->to);
  }
  const std::string order = runtime::TRIM(vars::V_GET(var::r_bestellnr, 1));
  if (!order.empty()) lines.push_back("Ihre Bestellung: " + order);
  return lines;
}

// Below the totals block: why lines carry no VAT. VAT key 2 at a rate of 0 % names the
// exemption, an invoice without VAT the reason for it.
std::vector<std::string> legal_notices(const WorkingSet& ws) {
  std::vector<std::string> lines;
  const auto add = [&lines](std::string reason) {
    if (!reason.empty()) lines.push_back(std::move(reason));
  };
  if (ws.type == kGrossWithoutVat) {
    add(seller_value("er_grund3"));
    return lines;
  }
  if (vat_rates()[2] != 0) return lines;
  const int last = LAST_USED_LINE();
  for (int n = 1; n <= last; ++n) {
    const std::string& l = ws.lines[static_cast<std::size_t>(n - 1)];
    if (vat_rate_slot(l) == 2 && !runtime::TRIM(field_text(l, kSumField)).empty()) {
      add(seller_value("er_grund2"));
      break;
    }
  }
  return lines;
}

// The seller's VAT identifier and tax number, whichever are filled in.
std::string seller_tax_line() {
  if (runtime::OLD_CURRENCY_MODE()) return {};
  const std::string id = seller_value("er_ustid"), number = seller_value("er_stnr");
  std::string t;
  if (!id.empty()) t = "USt-IdNr.: " + id;
  if (!number.empty()) t += (t.empty() ? "" : "   ") + std::string("Steuernummer: ") + number;
  return t;
}

class DocumentRun {
 public:
  DocumentRun(PrintMode mode, std::string_view title) : mode_(mode), title_(title) {}

  bool run() {
    const WorkingSet& ws = working_set();
    const int last = std::max(1, LAST_USED_LINE());
    const int pages = (last - 1) / kLinesPerPage + 1;
    if (print::DR_JOB_OEFFNEN(kPrintJob) != 0) return false;
    print::DR_SEQUENZ(print::slot::kInit);
    for (int p = 1; p <= pages && !output_failed(); ++p) {
      if (!head(p)) {
        print::abort_run();
        break;
      }
      if (output_failed()) break;
      body(ws, p, pages);
    }
    print::DR_SCHLIESSEN();
    return print::printed_to_end();
  }

 private:
  // False when the user ended the run at the prompt for the next page. The pages of a PDF
  // document go to one file: no prompt asks there.
  bool head(int p) {
    if (p > 1 && !print::DR_PDF()) {
      runtime::MESSAGE_BOX(0, 0, "Druck " + title_ + std::string("\\Bitte Taste drücken\\für nächste Seite.\\"_cp));
      if (runtime::READ_KEY() == std::string(1, runtime::key::kEsc)) return false;
    }
    runtime::MESSAGE_BOX(0, 0, "Druck " + title_ + "\\Bitte warten!\\");
    if (p == 1) {
      const std::string vat_id = recipient_vat_id();
      PRINT_LETTERHEAD(var::r_adr, vat_id.empty() ? std::string() : "USt-IdNr.: " + vat_id);
    } else {
      vars::V_SET(var::s_adr, 3, "Seite " + std::to_string(p));
      PRINT_LETTERHEAD(var::s_adr);
    }
    const std::string name = (title_ + " NR. " + vars::V_GET(var::r_nr, 1) + SPACES(41)).substr(0, 45);
    line(SPACES(10) + name + vars::V_GET(var::st_ort, 1) + vars::V_GET(var::r_datum, 1));
    if (!runtime::OLD_CURRENCY_MODE())
      for (const std::string& l : supply_and_order_lines(mode_ == PrintMode::kWithTotals))
        line(SPACES(10) + l);
    bool any_text = false;
    for (int k = 1; k <= 5; ++k)
      if (vars::V_GET(var::r_text, k).find_first_not_of(' ') != std::string::npos) any_text = true;
    if (any_text) {
      line("");
      for (int k = 1; k <= 5; ++k) line(SPACES(10) + vars::V_GET(var::r_text, k));
    }
    line("");
    line("          ArtNr.   Menge Einh              Text                   Ra    E-Preis St      Summe");
    line(rule());
    line("");
    if (p > 1) {
      if (mode_ == PrintMode::kWithTotals) {
        const std::string page = std::to_string(p - 1);
        text(SPACES(52) + std::string("Übertrag von Seite "_cp) + std::string(2 - std::min<std::size_t>(2, page.size()), ' ') +
             page + SPACES(7) + runtime::AMOUNT_TEXT(carried(), 11, false) +
             runtime::CURRENCY_TEXT());
      }
      line("");
    }
    return true;
  }

  void body(const WorkingSet& ws, int p, int pages) {
    for (int n = (p - 1) * kLinesPerPage + 1; n <= p * kLinesPerPage; ++n) {
      const std::string& l = ws.lines[static_cast<std::size_t>(n - 1)];
      std::string out = SPACES(10) + field_text(l, kArticleField) + SPACES(3) +
                        field_text(l, kQuantityField) + " " + field_text(l, kUnitField) + " " +
                        field_text(l, kTextField);
      if (mode_ != PrintMode::kWithoutPrices) {
        const std::string sum = field_text(l, kSumField);
        out += SPACES(2) + field_text(l, kDiscountField) + " " + field_text(l, kPriceField) + " " +
               field_text(l, kVatKeyField) + " " + sum;
        if (sum.find_first_not_of(' ') != std::string::npos) out += runtime::CURRENCY_TEXT();
        sums_[static_cast<std::size_t>(vat_rate_slot(l))] += runtime::TEXT_TO_REAL(sum);
      }
      line(out);
    }
    line(rule());
    if (mode_ != PrintMode::kWithTotals) {
      print::DR_SEQUENZ(print::slot::kFormFeed);
      return;
    }
    if (p < pages) {
      text(SPACES(50) + std::string("               Übertrag:      "_cp) + runtime::AMOUNT_TEXT(carried(), 11, true) +
           runtime::CURRENCY_TEXT());
      print::DR_SEQUENZ(print::slot::kFormFeed);
      return;
    }
    for (const std::string& t : totals_block(working_set().type, sums_).lines) line(t);
    if (!runtime::OLD_CURRENCY_MODE())
      for (const std::string& t : legal_notices(ws)) line(SPACES(10) + t);
    closing_texts();
    print::DR_SEQUENZ(print::slot::kCpi10);
    print::DR_SEQUENZ(print::slot::kFormFeed);
  }

  // Payment terms and two closing texts; a number outside 1..10 prints an empty line.
  static void closing_texts() {
    auto chosen = [](vars::Var choice, vars::Var texts) {
      const std::optional<std::string> t = chosen_text(choice, texts);
      return t ? SPACES(10) + *t : std::string();
    };
    line(chosen(var::r_zbe, var::st_bed));
    line(chosen(var::r_tex1, var::st_tex));
    const std::string last = chosen(var::r_tex2, var::st_tex);
    const std::string tax = seller_tax_line();
    if (!tax.empty()) {
      line(last);
      text(SPACES(10) + tax);
    } else if (last.empty()) {
      print::DR_SEQUENZ(print::slot::kNewLine);
    } else {
      text(last);
    }
  }

  double carried() const { return sums_[0] + sums_[1] + sums_[2]; }

  PrintMode mode_;
  std::string title_;
  std::array<double, 3> sums_{};
};

}  // namespace

bool PRINT_DOCUMENT(PrintMode mode, std::string_view title) {
  return DocumentRun(mode, title).run();
}

}  // namespace app::invoices
