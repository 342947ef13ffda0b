// How a customer's address becomes list lines: the joined customer text and its breaking.
#include "app/customers/customer_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/customers/customers_testing.h"

namespace app::customers {
namespace {

using Lines = std::vector<std::string>;

std::string chars(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
const std::string kIndent = chars(12, ' ');
const std::string kSuch = "MEIER     ";

struct BreakCase {
  const char* name;
  std::string text;
  int width;
  Lines lines;  // the pieces after ku_such and the indent
  friend void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }
};

class BreakTextTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakTextTest, LinesOfTheList) {
  const BreakCase& c = GetParam();
  Lines expected;
  for (const std::string& piece : c.lines) expected.push_back((expected.empty() ? kSuch + "  " : kIndent) + piece);
  EXPECT_EQ(customer_lines(kSuch, c.text, "", "", c.width), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, BreakTextTest,
    ::testing::Values(
        BreakCase{"Empty", "", 67, {""}},
        BreakCase{"Exactly67StaysWhole", chars(30, 'a') + ", " + chars(35, 'b'), 67,
                  {chars(30, 'a') + ", " + chars(35, 'b')}},
        // 68 characters with the blank at position 67: the first line ends at 66.
        BreakCase{"BlankAt67", chars(65, 'a') + ", " + "b", 67, {chars(65, 'a') + ",", "b"}},
        // 69 characters with blanks at 32 and 68: the one at 68 is past the limit.
        BreakCase{"BlankAt68NotTaken", chars(30, 'a') + ", " + chars(35, 'b') + " c", 67,
                  {chars(30, 'a') + ",", chars(35, 'b') + " c"}},
        // Address lines of 40 characters without blanks: each break falls on a separator.
        BreakCase{"LongRunsWithoutBlanks",
                  chars(40, 'a') + ", " + chars(40, 'b') + ", " + chars(40, 'c') + ", " + chars(40, 'd'),
                  67,
                  {chars(40, 'a') + ",", chars(40, 'b') + ",", chars(40, 'c') + ",", chars(40, 'd')}},
        BreakCase{"RepeatsUntilTheRestFits",
                  "Anton Meier, " + chars(40, 'x') + ", " + chars(40, 'y') + ", " + chars(40, 'z'), 67,
                  {"Anton Meier, " + chars(40, 'x') + ",", chars(40, 'y') + ",", chars(40, 'z')}},
        BreakCase{"PaperWidth86",
                  chars(40, 'a') + ", " + chars(40, 'b') + ", " + chars(40, 'c'), 86,
                  {chars(40, 'a') + ", " + chars(40, 'b') + ",", chars(40, 'c')}},
        BreakCase{"Paper86Exactly", chars(40, 'a') + ", " + chars(44, 'b'), 86,
                  {chars(40, 'a') + ", " + chars(44, 'b')}},
        // No blank at all (no customer text can be like this): cut hard, nothing lost.
        BreakCase{"NoBlankIsCutHard", chars(70, 'q'), 67, {chars(67, 'q'), chars(3, 'q')}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CustomerLinesTest, PhoneAndFaxLinesOnlyWhenSet) {
  const std::string phone = "0201 12345" + chars(30, ' ');
  const std::string fax = "0201 54321" + chars(30, ' ');
  const std::string none = chars(40, ' ');
  EXPECT_EQ(customer_lines(kSuch, "Meier", phone, fax, 67),
            (Lines{kSuch + "  Meier", kIndent + "Tel. " + phone, kIndent + "FAX  " + fax}));
  EXPECT_EQ(customer_lines(kSuch, "Meier", none, fax, 67),
            (Lines{kSuch + "  Meier", kIndent + "FAX  " + fax}));
  EXPECT_EQ(customer_lines(kSuch, "Meier", phone, none, 67),
            (Lines{kSuch + "  Meier", kIndent + "Tel. " + phone}));
}

class CustomerTextTest : public testing::CustomersTest {};

TEST_F(CustomerTextTest, JoinsTheLinesThatAreNotBlankTrimmed) {
  add({.such = "MEIER", .adr = {"  Meier GmbH ", "", "Hauptstr. 1", "   ", "", "45127 Essen"}});
  EXPECT_EQ(customer_text(), "Meier GmbH, Hauptstr. 1, 45127 Essen");
  add({.such = "LEER"});
  EXPECT_EQ(customer_text(), "");
  EXPECT_EQ(current_customer_lines(kScreenTextWidth), (Lines{"LEER        "}))
      << "ku_such and two blanks only";
}

}  // namespace
}  // namespace app::customers
