#include "app/invoices/line_editor.h"

#include <algorithm>

#include "app/invoices/invoice_line.h"
#include "app/invoices/totals.h"
#include "app/invoices/working_set.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

constexpr int kColumns = 7, kVisibleRows = 16;
constexpr int kFooterRuleRow = 19, kBoxBottomRow = 23;
constexpr int kBoxLeft = 54, kBoxRight = 79;
constexpr int kBoxLabelColumn = 56;

constexpr unsigned char kVertical = 0xB3;
constexpr char kHorizontal = static_cast<char>(0xC4);

bool has_vertical(std::string_view line, std::size_t i) {
  return i < line.size() && static_cast<unsigned char>(line[i]) == kVertical;
}

// A single rule of 80 characters with a joint wherever the row above or below has a
// vertical line.
std::string rule(std::string_view above, std::string_view below) {
  std::string out(80, kHorizontal);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool up = has_vertical(above, i), down = has_vertical(below, i);
    if (!up && !down) continue;
    const bool left = i == 0, right = i + 1 == out.size();
    unsigned char c;
    if (up && down)
      c = left ? 0xC3 : right ? 0xB4 : 0xC5;  // ├ ┤ ┼
    else if (down)
      c = left ? 0xDA : right ? 0xBF : 0xC2;  // ┌ ┐ ┬
    else
      c = left ? 0xC0 : right ? 0xD9 : 0xC1;  // └ ┘ ┴
    out[i] = static_cast<char>(c);
  }
  return out;
}

// A row inside the totals box: its two sides and nothing else.
std::string box_row() {
  std::string row(80, ' ');
  row[kBoxLeft] = row[kBoxRight] = static_cast<char>(kVertical);
  return row;
}

std::string box_bottom() {
  std::string row(80, ' ');
  for (int i = kBoxLeft + 1; i < kBoxRight; ++i) row[static_cast<std::size_t>(i)] = kHorizontal;
  row[kBoxLeft] = static_cast<char>(0xC0);   // └
  row[kBoxRight] = static_cast<char>(0xD9);  // ┘
  return row;
}

int line_row(int screen_row) { return kFirstLineRow + screen_row - 1; }

}  // namespace

std::string title_text(std::string_view number, int invoice_type) {
  std::string_view kind = invoice_type == kNetInvoice     ? "NETTORECHNUNG (zzgl. MwSt)"
                          : invoice_type == kGrossInvoice ? "BRUTTORECHNUNG (incl. MwSt)"
                                                          : "BRUTTORECHNUNG (ohne MwSt)";
  return "Rechnung Nr " + std::string(number) + std::string(8, ' ') + std::string(kind);
}

std::string column_header() {
  return std::string(
      "│ArtNr.│Menge│Einh│               Text             │MWST│Ra│E-Preis  │Summe    │"_cp);
}

std::string header_rule() { return rule(column_header(), empty_line()); }
std::string footer_rule() { return rule(empty_line(), box_row()); }

InvoiceLines::InvoiceLines(ArticleLookup find_article)
    : SCROLLTABELLE(kLineCount, kColumns, kVisibleRows), find_article_(std::move(find_article)) {}

void InvoiceLines::ZEILE_LEEREN(int r) { working_set().line(r) = empty_line(); }

void InvoiceLines::ZEILE_KOPIEREN(int from, int to) {
  WorkingSet& set = working_set();
  set.line(to) = set.line(from);
}

void InvoiceLines::TABELLE_RAHMEN() {
  runtime::TITLE_SCREEN(kTitleRole, kScreenRole, title_text(vars::V_GET(var::r_nr, 1), working_set().type));
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(1, 0, column_header());
  runtime::WRITE_AT(2, 0, header_rule());
}

void InvoiceLines::ZEILE_ZEIGEN(int r, int s) {
  runtime::USE_ROLE(kLineRole);
  runtime::WRITE_AT(line_row(s), 0, working_set().line(r));
}

void InvoiceLines::TABELLE_FUSS() {
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(kFooterRuleRow, 0, footer_rule());
  for (int r = kFooterRuleRow + 1; r < kBoxBottomRow; ++r)
    runtime::WRITE_AT(r, kBoxLeft, box_row().substr(kBoxLeft));
  runtime::WRITE_AT(kSumRow, kBoxLabelColumn, "Summe     :");
  runtime::WRITE_AT(kPayableRow, kBoxLabelColumn, "Zahlbetrag:");
  runtime::WRITE_AT(kBoxBottomRow, kBoxLeft, box_bottom().substr(kBoxLeft));
}

void InvoiceLines::NACH_AENDERUNG() { show_totals(); }

void InvoiceLines::STATUS_ZEIGEN() {
  const int page = (row - 1) / kLinesPerPage + 1;
  const int in_page = row - (page - 1) * kLinesPerPage;
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(kPageRow, 0, " SEITE     " + runtime::NUMBER_TEXT(page, 3, 0) + " ");
  runtime::WRITE_AT(kLineInPageRow, 0, " ZEILE     " + runtime::NUMBER_TEXT(in_page, 3, 0) + " ");
}

void InvoiceLines::show_totals() {
  const RunningTotals totals = running_totals();
  runtime::USE_ROLE(kScreenRole);
  runtime::WRITE_AT(kSumRow, kTotalsColumn, runtime::AMOUNT_TEXT(totals.sum, 11, true));
  runtime::WRITE_AT(kPayableRow, kTotalsColumn, runtime::AMOUNT_TEXT(totals.payable, 11, true));
}

void InvoiceLines::ZELLE_EDIT(int c) {
  const LineField field = kEditColumns.at(static_cast<std::size_t>(c - 1));
  std::string& line = working_set().line(row);
  std::string text = field_text(line, field);
  int leaving = 0;
  runtime::EDIT_LINE(field.position - 1, line_row(screen_row), text, leaving);

  bool sum_changes = true;
  switch (c) {
    case 2:
      text = normalise_quantity(text);
      break;
    case 5:
      text = normalise_vat_key(text);
      break;
    case 6:
      text = normalise_discount(text);
      break;
    case 7:
      text = normalise_price(text, working_set().type,
                             vat_rates()[static_cast<std::size_t>(vat_rate_slot(line))]);
      break;
    default:
      sum_changes = false;
      break;
  }
  set_field_text(line, field, text);
  if (sum_changes) {
    LINE_SUM(row);
    show_totals();
  }
  if (c == 1 && leaving == runtime::key::kF1) {
    look_up_article();
    // With or without an article the cursor goes on to the quantity.
    leaving = runtime::key::kEnter;
  }
  ZEILE_ZEIGEN(row, screen_row);
  key = static_cast<std::int16_t>(leaving);
}

void InvoiceLines::look_up_article() {
  WorkingSet& set = working_set();
  if (!find_article_ || !find_article_(field_text(set.line(row), kArticleField))) return;
  std::string& line = set.line(row);
  set_field_text(line, kUnitField, vars::V_GET(var::ar_ein, 1));
  set_field_text(line, kTextField, vars::V_GET(var::ar_bez, 1));
  set_field_text(line, kPriceField, vars::V_GET(set.type == kNetInvoice ? "ar_netto" : "ar_brutto", 1));
  // The further text lines go to the following lines, never past the last one.
  for (int k = 2; k <= 3; ++k) {
    const std::string more = vars::V_GET(var::ar_bez, k);
    const int target = row + k - 1;
    if (target > kLineCount || all_blank(more)) continue;
    set_field_text(set.line(target), kTextField, more);
  }
  LINE_SUM(row);
  ALLE_ZEIGEN();
  show_totals();
}

void edit_lines(const ArticleLookup& find_article) {
  WorkingSet& set = working_set();
  const auto before = set.lines;
  InvoiceLines editor(find_article);
  editor.TABELLE_EDIT();
  if (set.lines != before) set.lines_unkept = true;
}

}  // namespace app::invoices
