// The invoice menu on the headless console: the recipient taken from the customer file or
// typed, and the header mask with its explanations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/articles.h"
#include "app/invoices/invoice_testing.h"
#include "app/invoices/line_editor.h"
#include "app/invoices/invoices.h"
#include "app/invoices/working_set.h"
#include "platform/cp437.h"
#include "runtime/testing.h"

namespace app::invoices {
namespace {

using testing::InvoiceTest;

const std::string kEnter = "\r", kCtrlY = "\x19";

class InvoiceEntryTest : public InvoiceTest {
 protected:
  static void add_customer(std::string_view search, int id, std::string_view first_line,
                           std::string_view remark) {
    recfiles::XSAM& customers = xsam_file(kCustomerFile);
    customers.CLEARVARS();
    vars::V_SET("ku_such", 1, search);
    vars::V_SET("ku_id", 1, std::to_string(id));
    vars::V_SET("ku_adr", 1, first_line);
    vars::V_SET("ku_adr", 2, "Hauptstr. 1");
    vars::V_SET("ku_adr", 6, "12345 Irgendwo");
    vars::V_SET("ku_bem", 2, remark);
    customers.ADDREC();
    ASSERT_EQ(customers.error_code(), 0);
  }

  void run_menu(std::initializer_list<std::string> keys) {
    console.type(keys);
    invoice_menu();
    EXPECT_EQ(console.keys_left(), 0u);
  }

  // Every screen the user saw, as text.
  std::vector<std::string> screens() const {
    std::vector<std::string> s;
    for (const auto& image : console.images_at_waits()) s.push_back(app::testing::image_text(image));
    return s;
  }
  bool some_screen_shows(std::string_view text) const {
    for (const std::string& s : screens())
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(InvoiceEntryTest, ChosenCustomerGivesAddressAndNumberAfterItsRemarks) {
  add_customer("ALPHA", 11, "Alpha GmbH", "");
  add_customer("BETA", 12, "Beta KG", "liefert nur gegen Vorkasse");
  // Search from "B", take the record shown, a key at the remarks box, leave the address.
  run_menu({"1", "B", kEnter, kEnter, " ", esc(), "0"});
  EXPECT_EQ(vars::V_GET("r_adr", 1), vars::V_PAD("Beta KG", 40));
  EXPECT_EQ(vars::V_GET("r_adr", 2), vars::V_PAD("Hauptstr. 1", 40));
  EXPECT_EQ(vars::V_GET("r_adr", 6), vars::V_PAD("12345 Irgendwo", 40));
  EXPECT_EQ(vars::V_GETINT("r_kuid", 1), 12);
  EXPECT_TRUE(some_screen_shows("Rechnungsempfänger:"_cp));
  EXPECT_TRUE(some_screen_shows("liefert nur gegen Vorkasse"));
  const std::string address = app::testing::image_text(console.images_at_waits().at(5));
  EXPECT_NE(address.find("Rechnungseingabe - Empfängeradresse:"_cp), std::string::npos) << address;
  EXPECT_NE(address.find(">Beta KG "), std::string::npos) << address;
}

TEST_F(InvoiceEntryTest, CustomerWithoutRemarksShowsNoRemarksBox) {
  add_customer("ALPHA", 11, "Alpha GmbH", "");
  run_menu({"1", kEnter, kEnter, esc(), "0"});
  EXPECT_EQ(vars::V_GETINT("r_kuid", 1), 11);
  EXPECT_FALSE(some_screen_shows("Rechnungsempfänger:"_cp));
  EXPECT_NE(screens().at(3).find("Rechnungseingabe - Empfängeradresse:"_cp), std::string::npos);
}

TEST_F(InvoiceEntryTest, EscAtTheRemarksEndsTheEntryWithTheCustomerTaken) {
  add_customer("BETA", 12, "Beta KG", "Vorkasse");
  run_menu({"1", kEnter, kEnter, esc(), "0"});
  EXPECT_EQ(vars::V_GETINT("r_kuid", 1), 12);
  EXPECT_FALSE(some_screen_shows("Rechnungseingabe - Empfängeradresse:"_cp));
}

TEST_F(InvoiceEntryTest, OpenItemsOfTheCustomerShowAndEscThereEndsTheEntry) {
  add_customer("GAMMA", 12, "Gamma AG", "");
  recfiles::XSAM& items = xsam_file(kOpenItemFile);
  items.CLEARVARS();
  vars::V_SET("ma_nr", 1, "R-77");
  vars::V_SET("ma_kuid", 1, "12");
  vars::V_SET("ma_betrag", 1, "119");
  items.ADDREC();
  ASSERT_EQ(items.error_code(), 0);
  // A key at the end of the statement goes on to the address.
  run_menu({"1", kEnter, kEnter, kEnter, esc(), "0"});
  ASSERT_EQ(screens().size(), 6u);
  EXPECT_NE(screens()[3].find("R-77"), std::string::npos) << screens()[3];
  EXPECT_NE(screens()[3].find("119.00"), std::string::npos) << screens()[3];
  EXPECT_NE(screens()[4].find("Rechnungseingabe - Empfängeradresse:"_cp), std::string::npos);
  // ESC there ends the entry with the customer taken.
  vars::V_CLEAR("r_kuid");
  run_menu({"1", kEnter, kEnter, esc(), "0"});
  EXPECT_EQ(vars::V_GETINT("r_kuid", 1), 12);
  ASSERT_EQ(screens().size(), 11u);
  EXPECT_NE(screens()[10].find("Rechnungseingabe - Hauptmenu:"), std::string::npos)
      << "the menu right after the statement";
}

TEST_F(InvoiceEntryTest, EscInTheSearchKeepsTheAddressForTypingByHand) {
  add_customer("ALPHA", 11, "Alpha GmbH", "");
  vars::V_SET("r_adr", 1, "Alte Anschrift");
  vars::V_SET("r_adr", 3, "bleibt");
  run_menu({"1", esc(), kCtrlY, "N", "e", "u", kEnter, esc(), "0"});
  EXPECT_EQ(vars::V_GET("r_adr", 1), vars::V_PAD("Neu", 40));
  EXPECT_EQ(vars::V_GET("r_adr", 3), vars::V_PAD("bleibt", 40));
  EXPECT_EQ(vars::V_GET("r_kuid", 1), vars::VD_EMPTY(vars::V_DESC("r_kuid"))) << "typed by hand";
}

TEST_F(InvoiceEntryTest, AnEmptyCustomerFileReportsAndEndsTheEntry) {
  run_menu({"1", kEnter, " ", "0"});
  EXPECT_TRUE(some_screen_shows("Datei ist Leer!"));
  EXPECT_FALSE(some_screen_shows("Rechnungseingabe - Empfängeradresse:"_cp));
}

TEST_F(InvoiceEntryTest, HeaderExplanationsFollowTheNumbersTyped) {
  vars::V_SET("st_bed", 1, "sofort netto");
  vars::V_SET("st_tex", 2, "Vielen Dank fuer Ihren Auftrag, wir freuen uns");
  vars::V_SET("r_zbe", 1, "1");
  vars::V_SET("r_tex1", 1, "0");
  vars::V_SET("r_tex2", 1, "11");
  // To the payment terms (field 8): 12 is too high; text line 1 becomes 2.
  run_menu({"2", "1", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kCtrlY, "1", "2", kEnter, kCtrlY, "2",
            kEnter, esc(), "0"});
  const std::vector<std::string> s = screens();
  ASSERT_EQ(s.size(), 18u) << "a wait per key";
  // On entry: the terms' text; a number above 10 is 0 already and explains nothing.
  EXPECT_NE(s[2].find(":sofort netto"), std::string::npos) << s[2];
  EXPECT_EQ(vars::V_GETINT("r_tex2", 1), 0);
  // After the terms were left with 12: 0 and no text.
  EXPECT_EQ(s[13].find("sofort netto"), std::string::npos) << s[13];
  // After text line 1 was left with 2: the first 30 characters of text 2.
  EXPECT_NE(s[16].find(":Vielen Dank fuer Ihren Auftrag "), std::string::npos) << s[16];
  EXPECT_EQ(vars::V_GETINT("r_zbe", 1), 0);
  EXPECT_EQ(vars::V_GET("meh_text", 1), std::string(30, ' '));
  EXPECT_EQ(vars::V_GET("meh_text", 2), "Vielen Dank fuer Ihren Auftrag");
  EXPECT_EQ(working_set().type, kNetInvoice);
}

TEST_F(InvoiceEntryTest, TypeQuestionZeroOrEscReturnsWithoutAType) {
  run_menu({"2", "0", "2", esc(), "0"});
  EXPECT_EQ(working_set().type, kNoType);
  EXPECT_FALSE(some_screen_shows("Rechnungskopf eingeben:"));
}

TEST_F(InvoiceEntryTest, NewInvoiceKeepsTheDunningDate) {
  vars::V_SET("r_madat", 1, "15.03.93");
  const std::string before = vars::V_GET("r_madat", 1);
  set_field_text(working_set().line(1), kTextField, "weg");
  run_menu({"4", "j", "0"});
  EXPECT_EQ(vars::V_GET("r_madat", 1), before);
  EXPECT_EQ(LAST_USED_LINE(), 0);
}

TEST_F(InvoiceEntryTest, F1OnTheLastLineFillsThatLineOnly) {
  recfiles::XSAM& articles = xsam_file(kArticleFile);
  articles.CLEARVARS();
  vars::V_SET("ar_nr", 1, "B7");
  vars::V_SET("ar_ein", 1, "m");
  for (int k = 1; k <= 3; ++k) vars::V_SET("ar_bez", k, "Kabel Zeile " + std::to_string(k));
  vars::V_SET("ar_netto", 1, "2.5");
  articles.ADDREC();
  ASSERT_EQ(articles.error_code(), 0);
  working_set().type = kNetInvoice;
  set_field_text(working_set().line(99), kTextField, "bleibt");
  std::vector<std::string> keys(7, scan(runtime::key::kPgDn));
  for (std::string k : {std::string("B"), std::string("7"), f(1), esc()}) keys.push_back(k);
  for (const std::string& k : keys) console.type_key(k);
  edit_lines(articles::FIND_ARTICLE);
  std::string expected = empty_line();
  set_field_text(expected, kArticleField, "B7");
  set_field_text(expected, kUnitField, "m");
  set_field_text(expected, kTextField, "Kabel Zeile 1");
  set_field_text(expected, kPriceField, "     2.50");
  set_field_text(expected, kSumField, "     2.50");
  EXPECT_EQ(working_set().line(100), expected);
  EXPECT_EQ(field_text(working_set().line(99), kTextField), vars::V_PAD("bleibt", 35));
  EXPECT_EQ(waited_row(kSumRow, kTotalsColumn, 11), "       2.50");
}

// "Nächste Rechnung" proposes the number after the last booked one; when none follows it in
// the 8 characters of the field, a box says so and the field stays empty.
TEST_F(InvoiceEntryTest, NextInvoiceCountsTheLastBookedNumberUp) {
  struct Case {
    const char* last;
    const char* proposed;
    bool box;
  };
  for (const Case& c : {Case{"R27-007", "R27-008 ", false}, Case{"R27-999", "R27-1000", false},
                        Case{"R27-9999", "        ", true}}) {
    runtime::testing::TempDir::write(std::string(kInvoiceNumberFile), std::string(c.last) + "\r\n");
    const std::size_t seen = console.images_at_waits().size();
    run_menu(c.box ? std::initializer_list<std::string>{"4", "j", " ", "0"}
                   : std::initializer_list<std::string>{"4", "j", "0"});
    EXPECT_EQ(vars::V_GET("r_nr", 1), c.proposed) << c.last;
    bool shown = false;
    for (std::size_t i = seen; i < console.images_at_waits().size(); ++i)
      shown |= app::testing::image_text(console.images_at_waits()[i]).find("Nach der Nummer R27-9999") !=
               std::string::npos;
    EXPECT_EQ(shown, c.box) << c.last;
  }
}

}  // namespace
}  // namespace app::invoices
