// The customer and turnover lists: the start dialog, the type filter, the lines on the
// screen, the printed bytes, and the clearing of the turnovers after a printed turnover list.
#include "app/customers/customer_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/customers/customer_functions.h"
#include "app/customers/customers_testing.h"
#include "platform/cp437.h"
#include "runtime/files.h"
#include "tests/support/text_columns.h"

namespace app::customers {
namespace {

using app::testing::file_bytes;
using app::testing::image_row;
using Texts = std::vector<std::string>;

const std::string kEsc = "\x1b", kEnter = "\r";
const std::string kCrLf = "\r\n", kFormFeed = "\x0c";

std::string chars(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
using test_text::pad;

class CustomerListsTest : public testing::CustomersTest {
 protected:
  void SetUp() override {
    CustomersTest::SetUp();
    vars::V_SET("datum", 1, "24.12.26");
    print_job_to_file(3, "LISTE.TXT");
    // A name and address of 90 characters in all; a customer with telephone and fax; one
    // of another type.
    add({.such = "ADLER", .typ = "3",
         .adr = {"Adler Maschinenbau GmbH & Co. KG", "Abteilung Einkauf", "Industriestrasse 123-125",
                 "45127 Essen"},
         .umsatz = "1234.5", .buha = "Adler"});
    add({.such = "BAUER", .typ = "3", .adr = {"Bauer KG"}, .tel = {"0201 12345", "0201 12346"},
         .umsatz = "", .buha = "Bauer"});
    add({.such = "CRAMER", .typ = "5", .adr = {"Cramer", "", "Essen"}, .umsatz = "99.99",
         .buha = "Cramer"});
  }

  // The start dialog: the first customer at or after the term, then the type.
  void type_start(const std::string& term, const std::string& type) {
    console.type_text(term);
    console.type({kEnter, kEnter});
    console.type_text(type);
    console.type_key(kEnter);
  }

  // The rows of the latest key wait from the one holding text on, trimmed on the right.
  Texts rows_from(std::string_view text) const {
    const auto& image = console.images_at_waits().back();
    int r = 0;
    while (r < 25 && image_row(image, r).find(text) == std::string::npos) ++r;
    Texts rows;
    for (; r < 25; ++r) {
      std::string row = image_row(image, r);
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    return rows;
  }
};

// The printed frame of a list: margin, a rule as wide as the heading.
struct Paper {
  std::string margin;
  int width;
  std::string rule() const {
    std::string r = margin;
    for (int i = 0; i < width; ++i) r += "\xC4";
    return r + "\r\n";
  }
  std::string line(const std::string& text) const { return margin + text + "\r\n"; }
  std::string head(const std::string& title, const std::string& heading) const {
    return rule() + line(title) + rule() + "\r\n" + line(heading) + rule();
  }
};

const std::string kListHeading = "Suchbegriff Name und Adresse    " + chars(70, ' ');
const Paper kListPaper{chars(12, ' '), 102};  // 102 characters print at pitch 3
const std::string kTurnoverHeading = "Kunde" + chars(42, ' ') + "Umsatz";
const Paper kTurnoverPaper{chars(8, ' '), 53};  // pitch 1

TEST_F(CustomerListsTest, PrintedCustomerListByteForByte) {
  const std::string adler = kListPaper.line(
                                "ADLER       Adler Maschinenbau GmbH & Co. KG, Abteilung Einkauf, "
                                "Industriestrasse 123-125, 45127") +
                            kListPaper.line(chars(12, ' ') + "Essen");
  const std::string bauer = kListPaper.line("BAUER       Bauer KG") +
                            kListPaper.line(chars(12, ' ') + "Tel. " + pad("0201 12345", 40)) +
                            kListPaper.line(chars(12, ' ') + "FAX  " + pad("0201 12346", 40));
  const std::string cramer = kListPaper.line("CRAMER      Cramer, Essen");
  const std::string head = kListPaper.head("KORVALIS Kundenliste per 24.12.26", kListHeading);
  const std::string end = kListPaper.rule() + kFormFeed;
  struct Case {
    const char* type;
    std::string bytes;
  };
  for (const Case& c : {Case{"", head + adler + bauer + cramer + end},
                        Case{"3", head + adler + bauer + end}}) {
    SCOPED_TRACE(c.type);
    type_start("", c.type);
    printed_customer_list();
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(file_bytes("LISTE.TXT"), c.bytes);
  }
}

TEST_F(CustomerListsTest, PrintedListStartsAtTheChosenCustomer) {
  type_start("BA", "");
  printed_customer_list();
  const std::string bytes = file_bytes("LISTE.TXT");
  EXPECT_EQ(bytes.find("ADLER"), std::string::npos);
  EXPECT_NE(bytes.find("BAUER"), std::string::npos);
  EXPECT_NE(bytes.find("CRAMER"), std::string::npos);
}

TEST_F(CustomerListsTest, EscInTheStartDialogPrintsNothing) {
  for (const Texts& keys : {Texts{kEsc}, Texts{kEnter, kEnter, kEsc}}) {
    console.type(std::initializer_list<std::string>{});
    for (const auto& k : keys) console.type_key(k);
    printed_customer_list();
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(runtime::FILE_EXISTS("LISTE.TXT")) << "the job was never opened";
  }
}

TEST_F(CustomerListsTest, PrintedTurnoverListThenClearingAnswered) {
  const std::string bytes =
      kTurnoverPaper.head("KORVALIS Umsatzliste Kunden per 24.12.26", kTurnoverHeading) +
      kTurnoverPaper.line(pad("Adler", 40) + "  " + "    1234.50") +
      kTurnoverPaper.line(pad("Bauer", 40) + "  " + "       0.00") +
      kTurnoverPaper.line(pad("Cramer", 40) + "  " + "      99.99") + kTurnoverPaper.rule() +
      kTurnoverPaper.line("Summe:     1334.49") + kFormFeed;
  // "n" keeps every turnover.
  type_start("", "");
  console.type_key("n");
  printed_turnover_list();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file_bytes("LISTE.TXT"), bytes);
  EXPECT_TRUE(shows(console.images_at_waits().back(),
                    {std::string("Kundenumsätze löschen:"_cp), std::string("Sollen die Umsätze in der"_cp),
                     "Kundenkartei bei ALLEN", std::string("Kunden gelöscht werden (J/N)?"_cp)}));
  Texts turnovers;
  for (file().FIRST(1); file().error_code() == 0; file().PLUS()) turnovers.push_back(value("ku_umsatz"));
  EXPECT_EQ(turnovers, (Texts{"    1234.50", "", "      99.99"}));

  // "j" clears them all, also those the type filter left out of the list.
  type_start("", "5");
  console.type_key("j");
  printed_turnover_list();
  EXPECT_EQ(console.keys_left(), 0u);
  turnovers.clear();
  for (file().FIRST(1); file().error_code() == 0; file().PLUS()) turnovers.push_back(value("ku_umsatz"));
  EXPECT_EQ(turnovers, (Texts{"", "", ""}));
}

TEST_F(CustomerListsTest, TurnoverListEndedWithEscAsksNothing) {
  type_start("", "");
  console.type({kEsc, "j"});  // ESC while printing, "j" ends the list
  console.polls_take_keys = true;
  printed_turnover_list();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::string bytes = file_bytes("LISTE.TXT");
  EXPECT_NE(bytes.find("*** ABGEBROCHEN ***"), std::string::npos);
  EXPECT_EQ(bytes.find("Summe:"), std::string::npos);
  file().FIRST(1);
  EXPECT_EQ(value("ku_umsatz"), "    1234.50") << "nothing cleared";
  EXPECT_FALSE(shows(console.images_at_waits().back(), {"Kundenums"}));
}

TEST_F(CustomerListsTest, ScreenCustomerListBreaksAt67) {
  type_start("", "");
  console.type_key(" ");  // the prompt at the end of the list
  screen_customer_list();
  EXPECT_EQ(console.keys_left(), 0u);
  const Texts rows = rows_from("Suchbegriff Name und Adresse");
  ASSERT_GE(rows.size(), 9u);
  EXPECT_EQ(Texts(rows.begin(), rows.begin() + 9),
            (Texts{"Suchbegriff Name und Adresse", std::string(80, '\xC4'),
                   "ADLER       Adler Maschinenbau GmbH & Co. KG, Abteilung Einkauf,",
                   "            Industriestrasse 123-125, 45127 Essen",
                   "BAUER       Bauer KG", "            Tel. 0201 12345", "            FAX  0201 12346",
                   "CRAMER      Cramer, Essen", std::string(80, '\xC4')}));
  EXPECT_NE(image_row(console.images_at_waits().back(), 0).find("Kundenliste:"), std::string::npos);
}

TEST_F(CustomerListsTest, EveryLineCountsTowardsTheScreenPage) {
  // Three lines each: after six more customers the 16 lines of a page are passed.
  for (char c = 'D'; c <= 'J'; ++c)
    add({.such = std::string(1, c) + "KUNDE", .adr = {"Name"}, .tel = {"1", "2"}});
  type_start("D", "");
  console.type({" ", " "});
  screen_customer_list();
  EXPECT_EQ(console.keys_left(), 0u);
  const auto& waits = console.images_at_waits();
  ASSERT_EQ(waits.size(), 6u) << "term and ENTER, record box, type mask, two pages";
  EXPECT_TRUE(shows(waits[4], {"IKUNDE", std::string("Bitte Taste drücken für nächste Seite."_cp)}));
  EXPECT_FALSE(shows(waits[4], {"JKUNDE"}));
  EXPECT_TRUE(shows(waits[5], {"JKUNDE", std::string("Bitte Taste drücken für Ende."_cp)}));
}

TEST_F(CustomerListsTest, ScreenTurnoverListWithItsSum) {
  type_start("", "3");
  console.type_key(" ");
  screen_turnover_list();
  EXPECT_EQ(console.keys_left(), 0u);
  const Texts rows = rows_from("Kunde ");
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(Texts(rows.begin(), rows.begin() + 6),
            (Texts{kTurnoverHeading, std::string(80, '\xC4'), pad("Adler", 42) + "    1234.50",
                   pad("Bauer", 42) + "       0.00", std::string(80, '\xC4'),
                   "Summe:     1234.50"}));
  EXPECT_NE(image_row(console.images_at_waits().back(), 0).find("Umsatzliste:"), std::string::npos);
}

}  // namespace
}  // namespace app::customers
