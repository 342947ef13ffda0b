// The article lists on paper and on the screen: start dialog, group filter, text lines 2
// and 3, the inventory valuation with its unrounded sums and the order-proposal rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/articles/articles_testing.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/colours.h"
#include "runtime/screen.h"
#include "tests/support/text_columns.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

const std::string kEnter = "\r", kEsc = "\x1b";

using test_text::pad;

// The printed bytes of a list with the ASCII driver: pitch and INIT send nothing, lines
// end with CR LF, the page with FF. Every line starts with the 10-blank margin of the
// headings' pitch (69 to 81 characters).
std::string printed(std::string_view title, std::string_view heading,
                    const std::vector<std::string>& lines) {
  const std::string margin(10, ' ');
  std::string rule = margin;
  for (std::size_t i = 0; i < heading.size(); ++i) rule += "\xC4";
  rule += "\r\n";
  std::string out = rule + margin + std::string(title) + "\r\n" + rule + "\r\n" + margin +
                    std::string(heading) + "\r\n" + rule;
  for (const auto& l : lines) out += margin + l + "\r\n";
  return out + rule + "\f";
}

const std::string kArticleHeading =
    "ArtNr   Bezeichnung                         Typ      Netto     Brutto";
const std::string kInventoryHeading =
    "ArtNr   Bezeichnung                         Typ    Bestand         EK    EK-Wert";
const std::string kOrderHeading =
    "ArtNr   Bezeichnung                         Typ    Mindest   EK-Preis   Bestand";

class ListsTest : public ArticleTest {
 protected:
  void SetUp() override {
    ArticleTest::SetUp();
    vars::V_SET("datum", 0, "24.12.26");
    // Stock values 0.495, 2.525 and 0.297: each rounded first they would add up to 3.33,
    // the unrounded sum is 3.317. Net 4.153 (4.16 rounded first), gross 4.771 (4.78).
    add({.nr = "A1", .group = 1, .text = {"Schraube", "verzinkt", "M6"}, .netto = "0.55",
         .brutto = "0.63", .ek = "0.33", .stock = "1.5", .minimum = "2"});
    add({.nr = "B2", .group = 2, .text = {"Mutter"}, .netto = "1.21", .brutto = "1.39",
         .ek = "1.01", .stock = "2.5", .minimum = "2.5"});
    add({.nr = "C3", .group = 1, .text = {"Scheibe", "", "V4A"}, .netto = "1.01",
         .brutto = "1.17", .ek = "0.99", .stock = "0.3", .minimum = "0.29"});
    print::state().channels[1] = print::Channel{.name = "Datei", .driver = "ASCII",
                                                .device = "LISTE.TXT"};
  }

  // Keys of the start dialog: the first article from the search term, then the group.
  void start_keys(std::string_view from, std::string_view group) {
    console.type_text(from);
    console.type({kEnter, kEnter});
    console.type_text(group);
    console.type({kEnter});
  }
};

const std::string kA1 = "A1      " + pad("Schraube", 35) + "   1  ";
const std::string kB2 = "B2      " + pad("Mutter", 35) + "   2  ";
const std::string kC3 = "C3      " + pad("Scheibe", 35) + "   1  ";
const std::string kA1Texts[] = {"        " + pad("verzinkt", 35), "        " + pad("M6", 35)};
const std::string kC3Text = "        " + pad("V4A", 35);

TEST_F(ListsTest, PrintedListsByteForByte) {
  struct Case {
    const char* name;
    ListKind kind;
    std::string from, group;
    std::string title, heading;
    std::vector<std::string> lines;
    const char* currency = "DEM";
  };
  const Case cases[] = {
      {"InventoryAllGroups", ListKind::kInventory, "", "0", "KORVALIS Inventurliste per 24.12.26",
       kInventoryHeading,
       {kA1 + "     1.50       0.33       0.50", kA1Texts[0], kA1Texts[1],
        kB2 + "     2.50       1.01       2.53",
        kC3 + "     0.30       0.99       0.30", kC3Text,
        "Summe nach EK    -Preisen:        3.32DM", "           Netto -Preisen:        4.15DM",
        "           Brutto-Preisen:        4.77DM"}},
      {"InventoryGroupOne", ListKind::kInventory, "", "1", "KORVALIS Inventurliste per 24.12.26",
       kInventoryHeading,
       {kA1 + "     1.50       0.33       0.50", kA1Texts[0], kA1Texts[1],
        kC3 + "     0.30       0.99       0.30", kC3Text,
        "Summe nach EK    -Preisen:        0.79DM", "           Netto -Preisen:        1.13DM",
        "           Brutto-Preisen:        1.30DM"}},
      // Today's currency follows the sums, one column further.
      {"InventoryGroupOneInEuro", ListKind::kInventory, "", "1", "KORVALIS Inventurliste per 24.12.26",
       kInventoryHeading,
       {kA1 + "     1.50       0.33       0.50", kA1Texts[0], kA1Texts[1],
        kC3 + "     0.30       0.99       0.30", kC3Text,
        "Summe nach EK    -Preisen:        0.79EUR", "           Netto -Preisen:        1.13EUR",
        "           Brutto-Preisen:        1.30EUR"},
       "EUR"},
      {"InventoryEmptyGroupAndNoneListed", ListKind::kInventory, "", "5",
       "KORVALIS Inventurliste per 24.12.26", kInventoryHeading,
       {"Summe nach EK    -Preisen:        0.00DM", "           Netto -Preisen:        0.00DM",
        "           Brutto-Preisen:        0.00DM"}},
      {"ArticlesFromTheChosenOne", ListKind::kArticles, "B", "", "KORVALIS Artikelliste per 24.12.26",
       kArticleHeading,
       {kB2 + "     1.21       1.39", kC3 + "     1.01       1.17", kC3Text}},
      {"OrderProposals", ListKind::kOrderProposals, "", "",
       "KORVALIS Bestellvorschlagsliste per 24.12.26", kOrderHeading,
       {kA1 + "     2.00       0.33      1.50", kA1Texts[0], kA1Texts[1],
        kB2 + "     2.50       1.01      2.50"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::SET_CURRENCY(c.currency);
    start_keys(c.from, c.group);
    print_list(c.kind);
    ASSERT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(runtime::testing::TempDir::read("LISTE.TXT"), printed(c.title, c.heading, c.lines));
  }
}

TEST_F(ListsTest, EscInTheStartDialogPrintsNothing) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{kEsc}, std::vector<std::string>{kEnter, kEnter, kEsc}}) {
    for (const auto& k : keys) console.type_key(k);
    print_list(ListKind::kArticles);
    ASSERT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(std::filesystem::exists("LISTE.TXT"));
  }
}

TEST_F(ListsTest, PrinterListsResetThePrinterThroughTheirJobBeforeTheFirstLine) {
  // Only job 2 reaches the list file, through a driver that shows the reset and the pitch.
  print::Driver marked = print::base_driver();
  marked.sequences[print::slot::kInit] = "<INIT>";
  marked.sequences[print::slot::kCpi12] = "<12>";
  print::state().driver = marked;
  ASSERT_EQ(print::DR_TREIBER_SPEICHERN("MARKEN.DTD"), 0);
  print::state().channels[1].device = "ANDERE.TXT";
  print::state().channels[7] = print::Channel{.name = "Listen", .driver = "MARKEN.DTD",
                                              .device = "LISTE.TXT"};
  print::state().jobs[2].channels = {7, 0, 0, 0, 0, 0};
  for (ListKind kind : {ListKind::kArticles, ListKind::kInventory, ListKind::kOrderProposals}) {
    SCOPED_TRACE(static_cast<int>(kind));
    start_keys("", "");
    print_list(kind);
    ASSERT_EQ(console.keys_left(), 0u);
    const std::string bytes = runtime::testing::TempDir::read("LISTE.TXT");
    EXPECT_EQ(bytes.rfind("<INIT><12>" + std::string(10, ' ') + "\xC4", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("<INIT>", 1), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("ANDERE.TXT"));
  }
}

class ScreenListTest : public ListsTest {
 protected:
  // The rows of the screen at the last key wait.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    const auto& image = console.images_at_waits().back();
    for (int r = 0; r < 25; ++r) out.push_back(app::testing::image_row(image, r));
    return out;
  }
  int attribute(int row) const {
    return console.images_at_waits().back()[static_cast<std::size_t>(2 * row * 80 + 1)];
  }
  int row_of(std::string_view text) const {
    const auto r = rows();
    for (int i = 0; i < 25; ++i)
      if (r[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(ScreenListTest, InventoryEndsWithTheValuationBlock) {
  start_keys("", "");
  console.type({kEnter});  // the end of the list
  show_list(ListKind::kInventory);
  ASSERT_EQ(console.keys_left(), 0u);
  const auto r = rows();
  const int first = row_of("A1    ");
  ASSERT_GE(first, 0) << app::testing::image_text(console.images_at_waits().back());
  EXPECT_EQ(r[static_cast<std::size_t>(first)],
            pad(kA1 + "     1.50      0.33       0.50", 80));
  EXPECT_EQ(r[static_cast<std::size_t>(first + 5)].substr(0, 43), kC3Text);
  const int block = row_of("Übersicht Lagerwert:"_cp);
  ASSERT_EQ(block, first + 7);  // after the six record rows and an empty row
  EXPECT_EQ(r[static_cast<std::size_t>(block + 3)],
            pad("Summe nach EK    - Preisen:        3.32", 80));
  EXPECT_EQ(r[static_cast<std::size_t>(block + 4)],
            pad("           Netto - Preisen:        4.15", 80));
  EXPECT_EQ(r[static_cast<std::size_t>(block + 5)],
            pad("           Brutto- Preisen:        4.77", 80));
  EXPECT_EQ(attribute(block), runtime::role_raw_attribute(24));
  for (int k = 3; k <= 5; ++k) EXPECT_EQ(attribute(block + k), runtime::role_raw_attribute(26));
  // An empty row, then the list generator's end: the closing rule and the end prompt.
  EXPECT_EQ(r[static_cast<std::size_t>(block + 6)], std::string(80, ' '));
  EXPECT_EQ(r[static_cast<std::size_t>(block + 7)].substr(0, 1), "\xC4");
  EXPECT_NE(r[static_cast<std::size_t>(block + 9)].find("Bitte Taste dr"), std::string::npos);
}

TEST_F(ScreenListTest, ValuationBlockGetsAPageOfItsOwnWhenTheRecordsFillThePage) {
  // 6 rows of the fixture and 9 more: 15 record rows leave no room for the 8 rows.
  for (int i = 1; i <= 9; ++i) add({.nr = "X" + std::to_string(i), .text = {"Teil"}, .ek = "1", .stock = "1"});
  start_keys("", "");
  console.type({kEnter, kEnter});  // the page with the records, then the end of the list
  show_list(ListKind::kInventory);
  ASSERT_EQ(console.keys_left(), 0u);
  const auto& waits = console.images_at_waits();
  const std::string records = app::testing::image_text(waits[waits.size() - 2]);
  EXPECT_EQ(app::testing::image_row(waits[waits.size() - 2], 0).substr(33, 14), "Inventurliste:");
  EXPECT_NE(records.find("X9    "), std::string::npos) << records;
  EXPECT_EQ(records.find("bersicht Lagerwert:"), std::string::npos) << records;
  EXPECT_EQ(row_of("Übersicht Lagerwert:"_cp), 5) << app::testing::image_text(waits.back());
  EXPECT_EQ(rows()[8], pad("Summe nach EK    - Preisen:       12.32", 80));
}

TEST_F(ScreenListTest, OrderProposalsTakeStockUpToTheMinimum) {
  struct Case {
    const char* nr;
    const char* stock;
    const char* minimum;
    bool proposed;
  };
  const Case cases[] = {
      {"D1", "5", "5", true},       {"D2", "5.01", "5", false}, {"D3", "4.99", "5", true},
      {"D4", "-1", "", true},       {"D5", "", "", true},       {"D6", "0.01", "", false},
      {"D7", "-2", "-1.5", true},   {"D8", "-1", "-1.5", false},
  };
  for (const auto& c : cases)
    add({.nr = c.nr, .group = 4, .text = {"Teil"}, .stock = c.stock, .minimum = c.minimum});
  start_keys("", "4");
  console.type({kEnter});
  show_list(ListKind::kOrderProposals);
  ASSERT_EQ(console.keys_left(), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nr);
    EXPECT_EQ(row_of(pad(c.nr, 8) + "Teil") >= 0, c.proposed);
  }
  // The screen line: minimum, 2 blanks, price, 1 blank, stock.
  EXPECT_GE(row_of(pad("D7", 8) + pad("Teil", 35) + "   4      -1.50" + std::string(16, ' ') + "-2.00"), 0);
}

}  // namespace
}  // namespace app::articles
