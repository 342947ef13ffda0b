// The line editor: the 100 invoice lines in the scrolling table editor, 7 columns and 16
// visible rows, with the line sums, the running totals and the page and line display.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <string_view>

#include "masks/scroll_table.h"

namespace app::invoices {

// Screen places of the editor.
inline constexpr int kFirstLineRow = 3;     // window line 1
inline constexpr int kSumRow = 20, kPayableRow = 22, kTotalsColumn = 68;
inline constexpr int kPageRow = 20, kLineInPageRow = 21;
inline constexpr int kLinesPerPage = 20;    // as many as a printed page holds

// Colour roles of the editor.
inline constexpr int kTitleRole = 8, kScreenRole = 7, kLineRole = 9;

// Looks an article up by its number; true when it was found and read into the ar_
// variables.
using ArticleLookup = std::function<bool(std::string_view number)>;

class InvoiceLines : public masks::SCROLLTABELLE {
 public:
  explicit InvoiceLines(ArticleLookup find_article);

  void ZEILE_LEEREN(int r) override;
  void ZEILE_KOPIEREN(int from, int to) override;
  void ZELLE_EDIT(int c) override;
  void TABELLE_RAHMEN() override;
  void ZEILE_ZEIGEN(int r, int s) override;
  void TABELLE_FUSS() override;
  void NACH_AENDERUNG() override;
  void STATUS_ZEIGEN() override;

 private:
  // Fills unit, text and price of the current line from the article with the number in
  // its first column, and the texts of the next two lines from the article's further text
  // lines; nothing changes when there is no such article.
  void look_up_article();
  void show_totals();

  ArticleLookup find_article_;
};

// The title bar text for the invoice type: "Rechnung Nr " and the number, then the type.
std::string title_text(std::string_view number, int invoice_type);

// The column header, the rules and the footer box rows as the editor draws them.
std::string column_header();
std::string header_rule();
std::string footer_rule();

// Runs the editor on the working set until ESC.
void edit_lines(const ArticleLookup& find_article);

}  // namespace app::invoices
