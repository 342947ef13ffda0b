#include "app/invoices/working_set.h"

#include <gtest/gtest.h>

#include "app/invoices/invoice_line.h"
#include "app/invoices/invoice_testing.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace app::invoices {
namespace {

using WorkingSetTest = testing::InvoiceTest;

struct NumberCase {
  const char* name;
  std::string file;  // empty name: no file
  bool exists;
  const char* number;
  const char* handed_back = "";  // the last number when none follows it
  friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }
};

class InvoiceNumberTest : public testing::InvoiceTest, public ::testing::WithParamInterface<NumberCase> {};

// Every number is used once: a new invoice proposes the number after the last booked one,
// the first line of the number file.
TEST_P(InvoiceNumberTest, NewInvoiceProposesTheNumberAfterTheLastBooked) {
  const NumberCase& c = GetParam();
  if (c.exists) runtime::testing::TempDir::write(std::string(kInvoiceNumberFile), c.file);
  vars::V_SET("r_nr", 1, "ALT");
  const std::string unproposed = CLEAR_INVOICE();
  EXPECT_EQ(vars::V_GET("r_nr", 1), c.number);
  // Only a number that cannot be counted up in 8 characters is handed back.
  EXPECT_EQ(unproposed, c.handed_back);
}

TEST(NextInvoiceNumber, TrailingDigitsCountUpWithTheirWidth) {
  struct Case {
    const char* last;
    const char* next;
  };
  for (const Case& c : {Case{"R27-007", "R27-008"}, Case{"1001", "1002"}, Case{"R27-999", "R27-1000"},
                        Case{"R27-9999", ""}, Case{"0099", "0100"}, Case{"9999999", "10000000"},
                        Case{"99999999", ""}, Case{"R9", "R10"}, Case{"2026/09", "2026/10"},
                        Case{"ABC", "ABC"}, Case{"ABC  ", "ABC"}, Case{"", ""}})
    EXPECT_EQ(next_invoice_number(c.last), c.next) << c.last;
}

INSTANTIATE_TEST_SUITE_P(
    Files, InvoiceNumberTest,
    ::testing::Values(NumberCase{"CrLf", "R-1234\r\n999\r\n", true, "R-1235  "},
                      NumberCase{"Lf", "000815\n999\n", true, "000816  "},
                      NumberCase{"NoLineEnd", "42", true, "43      "},
                      NumberCase{"EndOfFileMark", "77\x1a" "88\r\n", true, "78      "},
                      NumberCase{"Carry", "R27-999\r\n", true, "R27-1000"},
                      NumberCase{"NoRoomForTheCarry", "R27-9999\r\n", true, "        ", "R27-9999"},
                      NumberCase{"LongerThanTheField", "123456789\r\n", true, "        ", "123456789"},
                      NumberCase{"EmptyFile", "", true, "        "},
                      NumberCase{"EmptyFirstLine", "\r\n5\r\n", true, "        "},
                      NumberCase{"NoFile", "", false, "        "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkingSetTest, ClearingEmptiesTheInvoiceAndKeepsTermsTextsAndDunningDate) {
  runtime::testing::TempDir::write(std::string(kInvoiceNumberFile), "4711\r\n");
  WorkingSet& set = working_set();
  set.type = kGrossInvoice;
  set_field_text(set.line(7), kTextField, "Beratung");
  set_field_text(set.line(100), kPriceField, "    10.00");
  for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, "Zeile " + std::to_string(k));
  for (int k = 1; k <= 5; ++k) vars::V_SET("r_text", k, "Text");
  const std::pair<const char*, const char*> cleared[] = {
      {"r_abschlag", "12.50"}, {"r_rabatt", "10"}, {"r_kuid", "17"}, {"r_kommentar", "Notiz"},
      {"r_leistung", "01.12.26"}, {"r_bestellnr", "B-42"}};
  for (auto [name, value] : cleared) vars::V_SET(name, 1, value);
  vars::V_SET("r_datum", 1, "01.02.93");
  vars::V_SET("r_zbe", 1, "3");
  vars::V_SET("r_tex1", 1, "4");
  vars::V_SET("r_tex2", 1, "5");
  vars::V_SET("r_madat", 1, "15.03.93");
  const std::string kept[] = {vars::V_GET("r_zbe", 1), vars::V_GET("r_tex1", 1),
                              vars::V_GET("r_tex2", 1), vars::V_GET("r_madat", 1)};

  CLEAR_INVOICE();

  EXPECT_EQ(set.type, kNoType);
  for (int n = 1; n <= kLineCount; ++n) ASSERT_EQ(set.line(n), empty_line()) << n;
  EXPECT_EQ(LAST_USED_LINE(), 0);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(vars::V_GET("r_adr", k), std::string(40, ' '));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(vars::V_GET("r_text", k), std::string(64, ' '));
  for (auto [name, value] : cleared) {
    const vars::Descriptor d = vars::V_DESC(name);
    EXPECT_EQ(vars::V_GET(name, 1), vars::VD_EMPTY(d)) << name;
  }
  EXPECT_EQ(vars::V_GET("r_nr", 1), "4712    ");
  EXPECT_EQ(vars::V_GET("r_datum", 1), vars::V_GET("datum", 1));
  EXPECT_EQ(vars::V_GET("r_zbe", 1), kept[0]);
  EXPECT_EQ(vars::V_GET("r_tex1", 1), kept[1]);
  EXPECT_EQ(vars::V_GET("r_tex2", 1), kept[2]);
  EXPECT_EQ(vars::V_GET("r_madat", 1), kept[3]);
}

TEST_F(WorkingSetTest, LastUsedLineIsTheHighestLineNotEmpty) {
  WorkingSet& set = working_set();
  EXPECT_EQ(LAST_USED_LINE(), 0);
  set_field_text(set.line(5), kUnitField, "Stk");
  set_field_text(set.line(37), kArticleField, "A1");
  EXPECT_EQ(LAST_USED_LINE(), 37) << "the gap at 6..36 does not end the count";
  set_field_text(set.line(100), kVatKeyField, "1");
  EXPECT_EQ(LAST_USED_LINE(), 100);
  set.line(100) = empty_line();
  set.line(37) = empty_line();
  EXPECT_EQ(LAST_USED_LINE(), 5);
}

TEST_F(WorkingSetTest, LineSumWritesTheSumFieldOnly) {
  std::string& line = working_set().line(3);
  set_field_text(line, kQuantityField, "2");
  set_field_text(line, kPriceField, "    10.00");
  set_field_text(line, kDiscountField, "50");
  std::string expected = line;
  set_field_text(expected, kSumField, "    10.00");
  LINE_SUM(3);
  EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace app::invoices
