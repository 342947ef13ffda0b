#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"
#include "platform/cp437.h"
#include "runtime/files.h"
#include "tests/support/text_columns.h"

namespace app::openitems {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_text::pad;
using test_text::blanks;

const std::string kNl = "\r\n";
const std::string kMargin = blanks(8);  // headings up to 68 characters: 10 CPI, margin 8

// The page head and the end of a printed list on the plain driver, from the list rules.
std::string rule(std::size_t width) {
  std::string r = kMargin;
  for (std::size_t i = 0; i < width; ++i) r += "─"_cp;
  return r + kNl;
}
std::string page_head(const std::string& title, const std::string& heading) {
  return rule(heading.size()) + kMargin + title + kNl + rule(heading.size()) + kNl + kMargin +
         heading + kNl + rule(heading.size());
}
std::string list_end(std::size_t width) { return rule(width) + "\f"; }

class ItemListsTest : public testing::OpenItemsTest {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    add({.nr = "R0000001", .betrag = "100", .buhaid = "Meier KG"});
    add({.nr = "R0000002", .betrag = "50", .stat = "7", .dat = {"01.12.26"}});
    add({.nr = "R0000003", .betrag = "25", .stat = "4"});
    add({.nr = "R0000004", .betrag = "10", .stat = "2", .dat = {"01.12.26", "15.12.26"}});
  }
};

TEST_F(ItemListsTest, PrintedListCountsLevelsAboveFourAsFour) {
  job_to_file(6, "OP.TXT");
  type({testing::kEnter, testing::kEnter});  // the pick from the first item
  print_items_by_number();
  EXPECT_EQ(console.keys_left(), 0u);

  const std::string heading = "BelegNr   vom            Betrag  Mahnstufe und Mahndaten           ";
  const std::string d0 = blanks(8);
  auto line = [&](const std::string& nr, const std::string& betrag, const std::string& stat,
                  const std::string& d1, const std::string& d2) {
    return kMargin + nr + "  01.12.26  " + betrag + "  " + stat + "  " + d1 + "  " + d2 + "  " + d0 +
           "  " + d0 + "  " + kNl;
  };
  std::string expected = page_head("KORVALIS Offene-Posten-Liste per 24.12.26", heading);
  expected += line("R0000001", "     100.00", " ", d0, d0) + kMargin + blanks(10) + pad("Meier KG", 40) +
              kNl + kNl;
  expected += line("R0000002", "      50.00", "7", "01.12.26", d0) + kNl;
  expected += line("R0000003", "      25.00", "4", d0, d0) + kNl;
  expected += line("R0000004", "      10.00", "2", "01.12.26", "15.12.26") + kNl;
  // Levels 1 and 3 have no sum and no line.
  expected += kMargin + " 1 Posten in Mahnstufe 0:      100.00" + kNl;
  expected += kMargin + " 1 Posten in Mahnstufe 2:       10.00" + kNl;
  expected += kMargin + " 2 Posten in Mahnstufe 4:       75.00" + kNl;
  expected += kNl + kMargin + "4 Offene Posten, Gesamtsumme:      185.00" + kNl;
  expected += list_end(heading.size());
  EXPECT_EQ(app::testing::file_bytes("OP.TXT"), expected);
}

TEST_F(ItemListsTest, PrintedListStartsAtThePickedItemAndNotAfterEsc) {
  job_to_file(6, "OP.TXT");
  type({"R0000003", testing::kEnter, testing::kEnter});
  print_items_by_number();
  const std::string printed = app::testing::file_bytes("OP.TXT");
  EXPECT_THAT(printed, Not(HasSubstr("R0000002")));
  EXPECT_THAT(printed, HasSubstr("R0000004"));
  EXPECT_THAT(printed, HasSubstr("2 Offene Posten, Gesamtsumme:       35.00"));

  runtime::testing::TempDir::write("OP.TXT", "");
  type({testing::kEsc});
  print_items_by_number();
  EXPECT_EQ(app::testing::file_bytes("OP.TXT"), "") << "nothing printed after ESC in the pick";
}

TEST_F(ItemListsTest, OverviewCountsLevelsOutsideZeroToFourAsZero) {
  type({testing::kEnter});
  show_overview();
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  const std::string s = screens()[0];
  EXPECT_THAT(s, HasSubstr("Mahnstufe  Anz      Betrag"));
  EXPECT_THAT(s, HasSubstr(" ohne        2      150.00"));
  EXPECT_THAT(s, HasSubstr(" 1           0        0.00"));
  EXPECT_THAT(s, HasSubstr(" 2           1       10.00"));
  EXPECT_THAT(s, HasSubstr(" 4           1       25.00"));
  EXPECT_THAT(s, HasSubstr("Summe:       4      185.00"));
}

TEST_F(ItemListsTest, OverviewShowsAFileErrorInsteadOfTotals) {
  xsam_file(kOpenItemFile).CLOSE();
  type({testing::kEnter});  // the report
  show_overview();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_EQ(screens().size(), 1u);
  EXPECT_THAT(screens()[0], HasSubstr("Datei ist nicht offen"));
  EXPECT_TRUE(screens_with("Summe:").empty());
}

TEST_F(ItemListsTest, ScreenListShowsTwoLinesPerItemAndTheSum) {
  type({testing::kEnter});
  show_items_by_number();
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  const std::string s = screens()[0];
  EXPECT_THAT(s, HasSubstr("R0000001 01.12.26      100.00    " + blanks(8)));
  EXPECT_THAT(s, HasSubstr("\n" + pad(blanks(9) + "Meier KG", 80) + "\n"));
  EXPECT_THAT(s, HasSubstr("R0000004 01.12.26       10.00  2 01.12.26 15.12.26"));
  EXPECT_THAT(s, HasSubstr("Summe: 185.00 DM in 4 Offenen Posten"));
  // Today's currency stands where the old one stood.
  runtime::SET_CURRENCY("EUR");
  type({testing::kEnter});
  show_items_by_number();
  EXPECT_THAT(screens().back(), HasSubstr("Summe: 185.00 EUR in 4 Offenen Posten"));
}

// ---- journal ---------------------------------------------------------------------------

JournalLine journal_line(std::string_view marker, std::string number, double final_amount,
                         std::array<double, 3> base, std::array<double, 3> vat) {
  JournalLine l;
  l.marker = std::string(marker);
  l.number = number;
  l.date = "20.12.26";
  l.name = marker == kInvoiceMarker ? "Meier KG" : "Direktfakturierung";
  l.document = (marker == kInvoiceMarker ? "RECHNUNG " : "GUTSCHRIFT ") + number;
  l.final_amount = final_amount;
  l.base = base;
  l.vat = vat;
  return l;
}

class JournalListsTest : public testing::OpenItemsTest {};

TEST_F(JournalListsTest, AnInvoiceAndItsCreditNoteSumToZero) {
  append_journal_line(journal_line(kInvoiceMarker, "00000001", 119, {100, 0, 0}, {19, 0, 0}));
  append_journal_line(journal_line(kCreditNoteMarker, "00000002", -119, {-100, 0, 0}, {-19, 0, 0}));
  type({testing::kEnter});
  show_journal();
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  const std::string s = screens()[0];
  EXPECT_THAT(s, HasSubstr("20.12.26  " + pad("RECHNUNG 00000001", 40) + "       119.00"));
  EXPECT_THAT(s, HasSubstr("20.12.26  " + pad("GUTSCHRIFT 00000002", 40) + "      -119.00"));
  EXPECT_THAT(s, HasSubstr("\n" + blanks(10) + pad("Direktfakturierung", 40)));
  EXPECT_THAT(s, HasSubstr("\nSumme: 0.00 "));
}

TEST_F(JournalListsTest, AMissingOrEmptyJournalShowsTheBox) {
  for (bool empty_file : {false, true}) {
    if (empty_file) runtime::testing::TempDir::write("WG_RJ.DAT", "");
    type({testing::kEnter, testing::kEnter});
    show_journal();
    print_journal();
  }
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_EQ(screens_with("Es sind keine Buchungen").size(), 4u);
}

// In both currencies: the old "aus DM" before the base, or blanks and the currency after it.
class JournalCurrencyTest : public JournalListsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(JournalCurrencyTest, PrintedWithVatDetailOmitsRatesWithoutAmountsAndDeletesOnJ) {
  const bool old = std::string_view(GetParam()) == "DEM";
  runtime::SET_CURRENCY(GetParam());
  job_to_file(6, "RJ.TXT");
  append_journal_line(journal_line(kInvoiceMarker, "00000001", 169, {100, 0, 50}, {19, 0, 0}));
  append_journal_line(journal_line(kCreditNoteMarker, "00000002", -119, {-100, 0, 0}, {-19, 0, 0}));
  type({"j", "J"});  // with VAT detail; delete the journal afterwards
  print_journal();
  EXPECT_EQ(console.keys_left(), 0u);

  const std::string heading = "Datum     Beleg/Buchungstext                             Betrag";
  auto vat = [old](const std::string& rate, const std::string& amount, const std::string& base) {
    return kMargin + "          MwSt " + rate + "% " + amount + (old ? " aus DM" + base : " aus   " + base + " " + GetParam()) + kNl;
  };
  std::string expected = page_head("KORVALIS Rechnungsjournal per 24.12.26", heading);
  expected += kMargin + "20.12.26  " + pad("RECHNUNG 00000001", 40) + "       169.00" + kNl;
  expected += kMargin + blanks(10) + pad("Meier KG", 40) + kNl;
  expected += vat(" 19 ", "      19.00", "     100.00") + vat("  0 ", "       0.00", "      50.00") + kNl;
  expected += kMargin + "20.12.26  " + pad("GUTSCHRIFT 00000002", 40) + "      -119.00" + kNl;
  expected += kMargin + blanks(10) + pad("Direktfakturierung", 40) + kNl;
  expected += vat(" 19 ", "     -19.00", "    -100.00") + kNl;
  // The first rate's sums come to 0 and are left out.
  expected += kMargin + "Summe: 50.00" + kNl + vat("  0 ", "       0.00", "      50.00");
  expected += list_end(heading.size());
  EXPECT_EQ(app::testing::file_bytes("RJ.TXT"), expected);
  EXPECT_FALSE(runtime::FILE_EXISTS("WG_RJ.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Currencies, JournalCurrencyTest, ::testing::Values("DEM", "EUR"),
                         [](const auto& case_info) { return std::string(case_info.param); });

// A line edited by hand prints its amounts in the list's layout, not as the file holds them.
TEST_F(JournalListsTest, AmountsOfAHandEditedLinePrintInTheListLayout) {
  runtime::SET_CURRENCY("EUR");
  job_to_file(6, "RJ.TXT");
  runtime::testing::TempDir::write(
      "WG_RJ.DAT", "~R0000000120.12.26" + pad("Meier KG", 40) + pad("RECHNUNG 00000001", 40) +
                       "    0119.00" "  100,5    " "       0.00" "       0.00" "   19      " "       0.00" "      -0.00" "\r\n");
  type({"j", "n"});
  print_journal();
  const std::string vat = kMargin + "          MwSt  19 % " + "      19.00" + " aus   " + "     100.50" + " EUR" + kNl;
  const std::string heading = "Datum     Beleg/Buchungstext                             Betrag";
  std::string expected = page_head("KORVALIS Rechnungsjournal per 24.12.26", heading);
  expected += kMargin + "20.12.26  " + pad("RECHNUNG 00000001", 40) + "       119.00" + kNl;
  expected += kMargin + blanks(10) + pad("Meier KG", 40) + kNl + vat + kNl;
  expected += kMargin + "Summe: 119.00" + kNl + vat + list_end(heading.size());
  EXPECT_EQ(app::testing::file_bytes("RJ.TXT"), expected);
}

TEST_F(JournalListsTest, PrintedWithoutVatDetailKeepsTheFileOnN) {
  job_to_file(6, "RJ.TXT");
  append_journal_line(journal_line(kInvoiceMarker, "00000001", 119, {100, 0, 0}, {19, 0, 0}));
  type({"n", "n"});
  print_journal();
  const std::string printed = app::testing::file_bytes("RJ.TXT");
  EXPECT_THAT(printed, HasSubstr(kMargin + blanks(10) + pad("Meier KG", 40) + kNl + kMargin +
                                 "Summe: 119.00" + kNl));
  EXPECT_THAT(printed, Not(HasSubstr("MwSt")));
  EXPECT_TRUE(runtime::FILE_EXISTS("WG_RJ.DAT"));

  // ESC at the VAT question prints nothing and asks nothing more.
  runtime::testing::TempDir::write("RJ.TXT", "");
  type({testing::kEsc});
  print_journal();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(app::testing::file_bytes("RJ.TXT"), "");
  EXPECT_TRUE(runtime::FILE_EXISTS("WG_RJ.DAT"));
}

TEST_F(JournalListsTest, PrintedPagesHoldFiftyLines) {
  job_to_file(6, "RJ.TXT");
  for (int i = 1; i <= 30; ++i) {
    const std::string nr = "000000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    append_journal_line(journal_line(kInvoiceMarker, nr, 1, {1, 0, 0}, {0, 0, 0}));
  }
  type({"n", "n"});
  print_journal();
  const std::string printed = app::testing::file_bytes("RJ.TXT");
  // The page head counts one line and every entry two: 24 entries fill 49 of the 50 lines,
  // the 25th begins the second page.
  const std::size_t page_end = printed.find('\f');
  ASSERT_NE(page_end, std::string::npos);
  EXPECT_LT(printed.find("RECHNUNG 00000024"), page_end);
  EXPECT_GT(printed.find("RECHNUNG 00000025"), page_end);
  EXPECT_EQ(printed.find('\f', page_end + 1), printed.size() - 1) << "two pages";
}

}  // namespace
}  // namespace app::openitems
