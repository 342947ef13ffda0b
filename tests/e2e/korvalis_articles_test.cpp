// The article file in a real terminal: entry, change and deletion with their number
// checks, a printed inventory list compared byte for byte, the order proposals, the stock
// booking and the article information.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout{20000};

struct Article {
  std::string nr{}, group{}, text1{}, text2{}, text3{}, unit{}, netto{}, brutto{}, ek{},
      vat_key{}, stock{}, minimum{};
};

// A length-prefixed text in a field of 1 + max bytes.
std::string pascal(std::string_view text, std::size_t max) {
  std::string out(1, static_cast<char>(text.size()));
  out += text;
  out.resize(1 + max, '\0');
  return out;
}

// A channel file whose channel 1 writes "LISTE.TXT" through the plain ASCII driver; every
// other channel is empty.
std::string channel_file() {
  std::string out = std::string("wuka VOXRAN Druckerdevices\x1a") + "1.00";
  for (int c = 0; c <= 32; ++c) {
    if (c == 1)
      out += pascal("Datei", 20) + pascal("ASCII", 25) + pascal("LISTE.TXT", 25) +
             std::string(4, '\0');
    else
      out += std::string(77, '\0');
  }
  return out;
}

using test_text::pad;

class KorvalisArticlesTest : public KorvalisTest {
 protected:
  // old_currency: the old currency, in which the lists print as they always did.
  PtyTerminal& begin(bool old_currency = false) {
    open();
    term().dir().write_file("VOXRAN.DRK", channel_file());
    if (old_currency) term().dir().write_file("2_EREC.DAT", old_currency_seller_data());
    auto& t = launch();
    EXPECT_TRUE(wait_for_main_menu(t, kStartTimeout));
    return t;
  }

  // Types keys and waits for a text of the screen they lead to.
  ::testing::AssertionResult step(std::string_view keys, std::string_view then) {
    term().type(keys);
    return term().wait_for_text(then);
  }
  // ESC on its own, so that it is not read as the start of a longer key.
  ::testing::AssertionResult esc(std::string_view then) { return step(key::kEsc, then); }

  void open_article_menu() { ASSERT_TRUE(step("3", "Artikelliste KORVALIS:")); }

  // Enters an article through the whole mask, field by field, from the article menu.
  void add_article(const Article& a) {
    ASSERT_TRUE(step("1", "Artikel eingeben:"));
    std::string keys;
    for (const std::string* f : {&a.nr, &a.group, &a.text1, &a.text2, &a.text3, &a.unit, &a.netto,
                                 &a.brutto, &a.ek, &a.vat_key, &a.stock, &a.minimum})
      keys += *f + "\r";
    keys += "\r\r\r";  // the three remarks; ENTER in the last field ends the mask
    ASSERT_TRUE(step(keys, "Artikelliste KORVALIS:"));
  }

  // The selection dialog: the search term, then ENTER on the record shown.
  void choose(std::string_view nr) {
    ASSERT_TRUE(step(std::string(nr) + "\r", "Datensatz ausw"));
    term().type("\r");
  }

  // Sets today's date through the master data, from the main menu.
  void set_date(std::string_view date) {
    ASSERT_TRUE(step("2", "KORVALIS Stammdaten:"));
    ASSERT_TRUE(step("7", "Tagesdatum"));
    ASSERT_TRUE(step(key::ctrl('y') + std::string(date) + "\r", "KORVALIS Stammdaten:"));
    term().type("0");
    ASSERT_TRUE(wait_for_main_menu(term()));
  }
};

TEST_F(KorvalisArticlesTest, NumbersStayUniqueThroughEntryChangeAndDeletion) {
  begin();
  open_article_menu();
  for (const char* nr : {"A1", "B2", "C3"})
    add_article({.nr = nr, .text1 = std::string("Teil ") + nr});

  // A change that keeps the number is written at once. The record box shows the article
  // the search term found.
  ASSERT_TRUE(step("2", "ArtNr:"));
  ASSERT_TRUE(step("B\r", "Datensatz ausw"));
  EXPECT_TRUE(term().contains(" Artikel:"));
  EXPECT_TRUE(term().contains(" B2 "));
  EXPECT_TRUE(term().contains(" Teil B2 "));
  term().type("\r");
  ASSERT_TRUE(term().wait_for_text("Artikel ändern:"));
  ASSERT_TRUE(step("\r\r" + key::ctrl('y') + "Mutter\r\r\r\r\r\r\r\r\r\r\r\r\r",
                   "Artikelliste KORVALIS:"));
  EXPECT_EQ(term().output().find("existiert bereits"), std::string::npos);

  // An existing number in the entry, dropped with ESC at the message.
  ASSERT_TRUE(step("1", "Artikel eingeben:"));
  ASSERT_TRUE(step("A1\r\rNeu", "Neu"));
  ASSERT_TRUE(esc("existiert bereits!"));
  ASSERT_TRUE(esc("Artikelliste KORVALIS:"));

  // A1 becomes Z9; then Z9 may not take C3's number.
  ASSERT_TRUE(step("2", "ArtNr:"));
  choose("A1");
  ASSERT_TRUE(term().wait_for_text("Artikel ändern:"));
  ASSERT_TRUE(step(key::ctrl('y') + "Z9", "Z9"));
  ASSERT_TRUE(esc("Artikelliste KORVALIS:"));
  ASSERT_TRUE(step("2", "ArtNr:"));
  choose("Z9");
  ASSERT_TRUE(term().wait_for_text("Artikel ändern:"));
  ASSERT_TRUE(step(key::ctrl('y') + "C3", "C3"));
  ASSERT_TRUE(esc("existiert bereits!"));
  ASSERT_TRUE(esc("Artikelliste KORVALIS:"));

  // ESC in the selection of the deletion deletes nothing, and asks nothing.
  ASSERT_TRUE(step("3", "ArtNr:"));
  ASSERT_TRUE(esc("Artikelliste KORVALIS:"));
  EXPECT_FALSE(term().contains("wirklich"));

  // The article list from the first article, all groups.
  ASSERT_TRUE(step("4", "Artikel - Bildschirmlisten:"));
  ASSERT_TRUE(step("1", "ArtNr:"));
  choose("");
  ASSERT_TRUE(step("\r", "Typ      Netto     Brutto"));
  ASSERT_TRUE(term().wait_for_text("Bitte Taste"));
  const int first = term().find_row("B2      Mutter");
  ASSERT_GT(first, 0) << term().dump();
  EXPECT_EQ(term().text(first + 1, 0, 12), "C3      Teil");
  EXPECT_EQ(term().text(first + 2, 0, 12), "Z9      Teil");
  EXPECT_EQ(term().text(first + 2, 8, 7), "Teil A1");
  // Nothing else between the rules: A1 is gone.
  EXPECT_EQ(term().text(first - 1, 0, 3), "───");
  EXPECT_EQ(term().text(first + 3, 0, 3), "───");
}

TEST_F(KorvalisArticlesTest, PrintedInventoryListByteForByte) {
  begin(true);
  set_date("24.12.26");
  open_article_menu();
  // Stock values 0.495, 2.525 and 0.297: rounded line by line they would add up to 3.33.
  add_article({.nr = "A1", .group = "1", .text1 = "Schraube", .text2 = "verzinkt", .text3 = "M6",
               .netto = "0.55", .brutto = "0.63", .ek = "0.33", .stock = "1.5"});
  add_article({.nr = "B2", .group = "2", .text1 = "Mutter", .netto = "1.21", .brutto = "1.39",
               .ek = "1.01", .stock = "2.5"});
  add_article({.nr = "C3", .group = "1", .text1 = "Scheibe", .text3 = "V4A", .netto = "1.01",
               .brutto = "1.17", .ek = "0.99", .stock = "0.3"});

  const std::string margin(10, ' ');
  std::string rule = margin;
  for (int i = 0; i < 80; ++i) rule += "\xC4";
  rule += "\r\n";
  auto expected = [&](const std::vector<std::string>& lines) {
    std::string out = rule + margin + "KORVALIS Inventurliste per 24.12.26\r\n" + rule + "\r\n" +
                      margin +
                      "ArtNr   Bezeichnung                         Typ    Bestand         EK    EK-Wert\r\n" +
                      rule;
    for (const auto& l : lines) out += margin + l + "\r\n";
    return out + rule + "\f";
  };
  const std::string a1 = "A1      " + pad("Schraube", 35) + "   1       1.50       0.33       0.50";
  const std::string a1_texts[] = {"        " + pad("verzinkt", 35), "        " + pad("M6", 35)};
  const std::string b2 = "B2      " + pad("Mutter", 35) + "   2       2.50       1.01       2.53";
  const std::string c3 = "C3      " + pad("Scheibe", 35) + "   1       0.30       0.99       0.30";
  const std::string c3_text = "        " + pad("V4A", 35);

  struct Case {
    const char* group;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"0",
       {a1, a1_texts[0], a1_texts[1], b2, c3, c3_text, "Summe nach EK    -Preisen:        3.32DM",
        "           Netto -Preisen:        4.15DM", "           Brutto-Preisen:        4.77DM"}},
      {"1",
       {a1, a1_texts[0], a1_texts[1], c3, c3_text, "Summe nach EK    -Preisen:        0.79DM",
        "           Netto -Preisen:        1.13DM", "           Brutto-Preisen:        1.30DM"}},
  };
  ASSERT_TRUE(step("5", "Artikel Druckerlisten:"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    ASSERT_TRUE(step("2", "ArtNr:"));
    choose("");
    ASSERT_TRUE(term().wait_for_text("Artikelgruppe:"));
    ASSERT_TRUE(step(std::string(c.group) + "\r", "<3> Bestellvorschlagsliste"));
    EXPECT_EQ(term().dir().read_file("LISTE.TXT"), expected(c.lines));
  }

  // The same valuation on the screen, below the records.
  ASSERT_TRUE(esc("Artikelliste KORVALIS:"));
  ASSERT_TRUE(step("4", "Artikel - Bildschirmlisten:"));
  ASSERT_TRUE(step("2", "ArtNr:"));
  choose("");
  ASSERT_TRUE(step("\r", "Lagerwert"));
  const int block = term().find_row("Übersicht Lagerwert:");
  ASSERT_GT(block, 0) << term().dump();
  EXPECT_EQ(term().row_text(block + 3), pad("Summe nach EK    - Preisen:        3.32", 80));
  EXPECT_EQ(term().row_text(block + 4), pad("           Netto - Preisen:        4.15", 80));
  EXPECT_EQ(term().row_text(block + 5), pad("           Brutto- Preisen:        4.77", 80));
  EXPECT_NE(colours_of(term().cell(block, 0)), colours_of(term().cell(block + 3, 0)));
}

TEST_F(KorvalisArticlesTest, OrderProposalsTakeTheStockAtItsMinimum) {
  begin();
  open_article_menu();
  add_article({.nr = "E1", .text1 = "Gleich", .stock = "5", .minimum = "5"});
  add_article({.nr = "E2", .text1 = "Darueber", .stock = "5.01", .minimum = "5"});
  add_article({.nr = "E3", .text1 = "Darunter", .stock = "4", .minimum = "5"});
  ASSERT_TRUE(step("4", "Artikel - Bildschirmlisten:"));
  ASSERT_TRUE(step("3", "ArtNr:"));
  choose("");
  ASSERT_TRUE(step("\r", "Bitte Taste"));
  EXPECT_GT(term().find_row("E1      Gleich"), 0) << term().dump();
  EXPECT_EQ(term().find_row("E2      "), -1);
  EXPECT_GT(term().find_row("E3      Darunter"), 0);
}

TEST_F(KorvalisArticlesTest, StockBookingAndInformation) {
  begin();
  open_article_menu();
  add_article({.nr = "S1", .text1 = "Draht", .unit = "m", .ek = "1.2", .vat_key = "1", .stock = "10"});
  add_article({.nr = "S2", .text1 = "Kabel", .ek = "3", .vat_key = "7", .stock = "2"});
  add_article({.nr = "S3", .text1 = "Rohr", .vat_key = "2"});
  add_article({.nr = "S4", .text1 = "Band"});

  // 5.5 on 10, confirmed; -3 on 2 with a new purchase price, after ESC in the first mask.
  ASSERT_TRUE(step("6", "ArtNr:"));
  choose("S1");
  ASSERT_TRUE(term().wait_for_text("Warenzugang eingeben:"));
  ASSERT_TRUE(step("5.5\r\r", "Warenbewegung:"));
  EXPECT_TRUE(term().wait_for_text(" Neuer Bestand     15.50 m"));
  ASSERT_TRUE(step("j", "Artikelliste KORVALIS:"));
  ASSERT_TRUE(step("6", "ArtNr:"));
  choose("S2");
  ASSERT_TRUE(term().wait_for_text("Warenzugang eingeben:"));
  ASSERT_TRUE(step("-3\r" + key::ctrl('y') + "2.75", "2.75"));
  ASSERT_TRUE(esc("Warenbewegung:"));
  ASSERT_TRUE(step("j", "Artikelliste KORVALIS:"));
  // "n" books nothing.
  ASSERT_TRUE(step("6", "ArtNr:"));
  choose("S1");
  ASSERT_TRUE(term().wait_for_text("Warenzugang eingeben:"));
  ASSERT_TRUE(step("100\r\r", "Warenbewegung:"));
  ASSERT_TRUE(step("n", "Artikelliste KORVALIS:"));

  struct Case {
    const char* nr;
    std::string stock, ek, rate;
  };
  const Case cases[] = {{"S1", "    15.50", "     1.20", "7 %"},
                        {"S2", "    -1.00", "     2.75", "19 %"},
                        {"S3", "", "", "0 %"},
                        {"S4", "", "", "19 %"}};
  ASSERT_TRUE(step("4", "Artikel - Bildschirmlisten:"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nr);
    ASSERT_TRUE(step("4", "ArtNr:"));
    choose(c.nr);
    ASSERT_TRUE(term().wait_for_text("Artikelinfo Bildschirm"));
    EXPECT_EQ(term().row_text(term().find_row("Mwst-Satz      : ")), pad("Mwst-Satz      : " + c.rate, 80));
    EXPECT_EQ(term().row_text(term().find_row("Bestand        : ")), pad("Bestand        : " + c.stock, 80));
    EXPECT_EQ(term().row_text(term().find_row("EK-Preis       : ")), pad("EK-Preis       : " + c.ek, 80));
    ASSERT_TRUE(step(" ", "Artikel - Bildschirmlisten:"));
  }
}

}  // namespace
}  // namespace e2e
