// The six article lists: article list, inventory with valuation and order proposals, each
// on the screen and on the printer, over the article file in article-number order.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/shell/variables.h"
#include "masks/masks.h"
#include "app/articles/articles.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/currency.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::articles {

namespace {

constexpr int kArticleListJob = kFirstJob;  // "ARTIKELLISTEN"
constexpr int kRuleRole = 24, kRecordRole = 26;

struct ListTexts {
  std::string_view title;           // start dialog and screen title
  std::string_view printed_title;   // page head of the printed list, before the date
  std::string_view screen_heading;
  std::string_view printed_heading;
};

ListTexts texts_of(ListKind kind) {
  switch (kind) {
    case ListKind::kArticles:
      return {"Artikelliste:", "KORVALIS Artikelliste per ",
              "ArtNr   Bezeichnung                         Typ      Netto     Brutto",
              "ArtNr   Bezeichnung                         Typ      Netto     Brutto"};
    case ListKind::kInventory:
      return {"Inventurliste:", "KORVALIS Inventurliste per ",
              "ArtNr   Bezeichnung                         Typ    Bestand        EK    EK-Wert",
              "ArtNr   Bezeichnung                         Typ    Bestand         EK    EK-Wert"};
    case ListKind::kOrderProposals:
      break;
  }
  return {"Bestellvorschläge:"_cp, "KORVALIS Bestellvorschlagsliste per ",
          "ArtNr   Bezeichnung                         Typ    Mindest   EK-Preis   Bestand",
          "ArtNr   Bezeichnung                         Typ    Mindest   EK-Preis   Bestand"};
}

std::string field(std::string_view name, int index = 0) { return vars::V_GET(name, index); }

// A variable of the article record, looked up once for a whole list: reading it for every
// article then costs no search by name.
class Field {
 public:
  explicit Field(std::string_view name) : d_(&vars::descriptor(vars::FIND_DESCNR(name))) {}
  std::string text(int index = 0) const { return vars::VD_GET(*d_, index); }
  double real() const { return runtime::TEXT_TO_REAL(text()); }

 private:
  const vars::Descriptor* d_;
};

// What the screen and the printed form of a list share: the record source with the start
// dialog, the filter, the lines of an article and the three value sums.
class ArticleSource {
 public:
  explicit ArticleSource(ListKind kind) : kind_(kind) {}

  // Chooses the first article and asks for the group; the list's status.
  std::int16_t first() {
    const std::string title(texts_of(kind_).title);
    std::int16_t status = PICK_ARTICLE(" " + title + " ");
    if (status != 0) return status;
    vars::V_CLEAR(var::edit_num);
    constexpr std::array<std::string_view, 3> kGroupMask = {
        "", " Artikelgruppe: >|edit_num]< Leer=alle ", ""};
    const int mask_status = masks::run_standard_mask(title, kGroupMask, 1);
    if (mask_status < 0) return static_cast<std::int16_t>(mask_status);
    if (mask_status == runtime::key::kEsc) return 27;
    group_ = vars::V_GETINT(var::edit_num, 0);
    cost_sum_ = net_sum_ = gross_sum_ = 0;
    return 0;
  }

  static std::int16_t next() {
    recfiles::XSAM& file = xsam_file(kArticleFile);
    file.PLUS();
    return file.error_code();
  }

  bool accepts() const {
    if (group_ != 0 && runtime::TEXT_TO_INT(typ_.text()) != group_) return false;
    return kind_ != ListKind::kOrderProposals || stock_.real() <= minimum_.real();
  }

  // The lines of the current article; counts it into the sums of the inventory.
  std::vector<std::string> lines(bool printed) {
    const std::string start = number_.text() + "  " + text_.text(1) + "  " + typ_.text() + "  ";
    std::string first;
    switch (kind_) {
      case ListKind::kArticles:
        first = start + net_.text() + "  " + gross_.text();
        break;
      case ListKind::kInventory: {
        const double stock = stock_.real();
        const double value = stock * cost_.real();
        cost_sum_ += value;
        net_sum_ += stock * net_.real();
        gross_sum_ += stock * gross_.real();
        first = start + stock_.text() + (printed ? "  " : " ") + cost_.text() +
                (printed ? runtime::AMOUNT_TEXT(value, 11, true)
                         : "  " + runtime::AMOUNT_TEXT(value, 9, true));
        break;
      }
      case ListKind::kOrderProposals:
        first = start + minimum_.text() + "  " + cost_.text() + " " + stock_.text();
        break;
    }
    std::vector<std::string> out{first};
    for (int i = 2; i <= 3; ++i)
      if (const std::string text = text_.text(i); !blank(text)) out.push_back("        " + text);
    return out;
  }

  ListKind kind() const { return kind_; }
  double cost_sum() const { return cost_sum_; }
  double net_sum() const { return net_sum_; }
  double gross_sum() const { return gross_sum_; }

 private:
  ListKind kind_;
  Field number_{"ar_nr"}, text_{"ar_bez"}, typ_{"ar_typ"}, stock_{"ar_bestand"},
      minimum_{"ar_mindest"}, cost_{"ar_ek"}, net_{"ar_netto"}, gross_{"ar_brutto"};
  std::int16_t group_ = 0;
  double cost_sum_ = 0, net_sum_ = 0, gross_sum_ = 0;  // unrounded
};

std::string amount11(double value) { return runtime::AMOUNT_TEXT(value, 11, true); }

class ArticleScreenList : public print::lists::BILDLISTE {
 public:
  explicit ArticleScreenList(ListKind kind)
      : BILDLISTE(0, 0, texts_of(kind).title, texts_of(kind).screen_heading), source_(kind) {}

  void read_first_record() override { status = source_.first(); }
  void read_next_record() override { status = ArticleSource::next(); }
  bool record_filter() override { return source_.accepts(); }
  void show_record() override {
    for (const std::string& line : source_.lines(false)) {
      runtime::WRITELN(line);
      ++line_count;
    }
  }

  // The valuation block of the inventory, before the closing rule. A page holds at most
  // page length + 2 record rows; when the block does not fit below the records it gets a
  // page of its own, so that the screen never scrolls.
  void before_list_end_rule() override {
    if (source_.kind() != ListKind::kInventory) return;
    constexpr int kBlockRows = 8;
    if (line_count - 1 + kBlockRows > page_length + 2) {
      page_end();
      runtime::WAIT_KEY();
      screen_title();
      page_head();
      line_count = 1;
    }
    runtime::WRITELN();
    runtime::USE_ROLE(kRuleRole);
    runtime::WRITELN("Übersicht Lagerwert:"_cp);
    runtime::WRITELN();
    runtime::WRITELN();
    runtime::USE_ROLE(kRecordRole);
    runtime::WRITELN("Summe nach EK    - Preisen: " + amount11(source_.cost_sum()));
    runtime::WRITELN("           Netto - Preisen: " + amount11(source_.net_sum()));
    runtime::WRITELN("           Brutto- Preisen: " + amount11(source_.gross_sum()));
    runtime::WRITELN();
  }

 private:
  ArticleSource source_;
};

class ArticlePrintList : public print::lists::DRUCKLISTE {
 public:
  explicit ArticlePrintList(ListKind kind)
      : DRUCKLISTE(0, 0, texts_of(kind).title,
                   std::string(texts_of(kind).printed_title) + field("datum"),
                   texts_of(kind).printed_heading),
        source_(kind) {}

  void open_output() override {
    status = print::DR_JOB_OEFFNEN(kArticleListJob);
    if (status == 0) print::DR_SEQUENZ(print::slot::kInit);
  }
  void read_first_record() override { status = source_.first(); }
  void read_next_record() override { status = ArticleSource::next(); }
  bool record_filter() override { return source_.accepts(); }
  void print_record() override {
    for (const std::string& line : source_.lines(true)) {
      print_text(margin + line);
      new_line();
      ++line_count;
    }
  }

  void before_list_end_rule() override {
    if (source_.kind() != ListKind::kInventory) return;
    for (const auto& [label, sum] :
         {std::pair{"Summe nach EK    -Preisen: ", source_.cost_sum()},
          std::pair{"           Netto -Preisen: ", source_.net_sum()},
          std::pair{"           Brutto-Preisen: ", source_.gross_sum()}}) {
      print_text(margin + label + amount11(sum) + runtime::CURRENCY_TEXT());
      new_line();
    }
    line_count = static_cast<std::int16_t>(line_count + 3);
  }

 private:
  ArticleSource source_;
};

}  // namespace

void show_list(ListKind kind) {
  ArticleScreenList list(kind);
  print::lists::LISTENANZEIGE(list);
}

void print_list(ListKind kind) {
  ArticlePrintList list(kind);
  print::lists::LISTENDRUCK(list);
}

}  // namespace app::articles
