#include <gtest/gtest.h>

#include "vars/forms.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"
#include "tests/support/text_columns.h"

namespace vars {
namespace {

using testing::VarsTest;

Descriptor of_type(std::string_view spec) {
  Descriptor d;
  d.set_name("x");
  GETVARDAT(spec, d);
  return d;
}

using test_text::blanks;

struct NormCase {
  const char* spec;
  std::string input;
  std::string stored;
  // The stored form normalised again stays as it is (what editing a field without a change
  // does), except where noted.
  bool stable = true;
};

TEST_F(VarsTest, NormalFormsOfEveryType) {
  const NormCase cases[] = {
      {"S5]", "abc", "abc  "},
      {"S5]", "abcdefg", "abcde"},
      {"S5]", "", blanks(5)},

      {"N4]", "0042", "  42"},
      {"N4]", "9999", "9999"},
      {"N4]", "10000", blanks(4)},
      {"N4]", "-3", blanks(4)},
      {"N4]", "0", blanks(4)},
      {"N4]", "12abc", "  12"},
      {"N10]", "2147483647", "2147483647"},

      {"B7:2]", "1234,567", "   1234.57"},
      {"B7:2]", "0", blanks(10)},
      {"B7:2]", "123456789", blanks(10)},
      {"B7:2]", "-5", "     -5.00"},
      {"B7:2]", "1.005", "      1.01"},
      {"B7:2]", "-2.675", "     -2.68"},
      {"B7:2]", "0.001", "      0.00", false},  // not zero when read, zero when shown
      {"B7]", "12.6", "      13"},
      {"B3:1]", "12.25", " 12.3"},

      {"K5:2]", "12,50-", "   12.50-"},
      {"K5:2]", "12,50", "   12.50 "},
      {"K5:2]", "0", "    0.00 "},
      {"K5:2]", "-12,5", "   12.50-"},
      {"K5:2]", "   -5", "    5.00-"},     // a leading sign after blanks is the number's own
      {"K5:2]", "    -5.00", "    5.00-"},
      {"K5:2]", "-0.001", "    0.00 "},    // no negative zero
      {"K5:2]", "123456", blanks(8) + " ", false},  // too large: blanks, read back as zero
      {"K5:2]", "-123456", blanks(8) + "-", false},
      {"K5:2]", "", "    0.00 "},
      {"K3]", "7-", "   7-"},

      {"H]", "&1B", " 27"},
      {"H]", "&ff", "255"},
      {"H]", "\"A", " 65"},
      {"H]", "300", "  0"},
      {"H]", "-1", "  0"},
      {"H]", "   ", "   "},
      {"H]", "", "   "},

      {"T1]", "7", "07"},
      {"T2]", "0102", "01.02"},
      {"T2]", "3/4", "03.04"},
      {"T2]", "1.2.93", "01.00"},  // the year joins the second part, which then overflows
      {"T2]", "0", blanks(5)},
      {"T3]", "010293", "01.02.93"},
      {"T3]", "010293  ", "01.02.93"},  // as typed into the 8-character field
      {"T3]", "1.2.93", "01.02.93"},
      {"T3]", "1/2/93", "01.02.93"},
      {"T3]", "1-2-93", "01.02.93"},
      {"T3]", "1,2\\93", "01.02.93"},
      {"T3]", "1:2:93", "01.02.93"},
      {"T3]", " 5. 3.26", "05.03.26"},
      {"T3]", "1..93", "01.00.93"},  // consecutive separators make an empty part
      {"T3]", "1.2.93.5", "01.02.00"},  // a fourth part joins the third: 935
      {"T3]", "01029", blanks(8)},
      {"T3]", "0", blanks(8)},
      {"T3]", "00.00.00", blanks(8)},
      {"T3]", "", blanks(8)},
      {"T4]", "1.2.93", "01.02.1993"},
      {"T4]", "01022001", "01.02.2001"},
      {"T4]", "1.2.2001", "01.02.2001"},
      {"T4]", "0", blanks(10)},
      {"T9]", "1.2.93", "01.02.93"},

      {"Z1]", "9", "09"},
      {"Z2]", "930", "00:00"},  // three digits are one part, too large for two
      {"Z2]", "9:30", "09:30"},
      {"Z2]", "0930", "09:30"},
      {"Z2]", "0930 ", "09:30"},  // as typed into the 5-character field
      {"Z2]", "0", "00:00"},
      {"Z2]", "", blanks(5), false},  // a time has no blank form: edited, it becomes 00:00
      {"Z3]", "093015", "09:30:15"},
      {"Z3]", "9.30", "09:30:00"},

      {"D1]", "0", blanks(9)},
      {"D1]", "-12,5", "   -12.50"},
      {"D1]", "1,005", "     1.01"},
      {"D1]", "1234567", blanks(9)},
      {"D2]", "0", "     0.00"},
      {"D2]", "-12,5", "   -12.50"},
      {"D2]", "1234567", "     0.00"},
      {"D2]", "", "     0.00"},
      {"D3]", "0", blanks(11)},
      {"D3]", "12345678.9", "12345678.90"},
      {"D3]", "123456789", blanks(11)},
      {"D4]", "0", "       0.00"},
      {"D4]", "-0,125", "      -0.13"},
      {"D4]", "", "       0.00"},

      // 12345: 5x2 + 4x3 + 3x4 + 2x5 + 1x6 = 50, 50 mod 11 = 6, check digit 11 - 6 = 5.
      {"G]", "12345#", "123455     "},
      {"G]", "123455", "123455     "},
      {"G]", "12 345 5", "123455     "},
      {"G]", "123454", blanks(11)},
      {"G]", "12-345#", blanks(11)},
      {"G]", "6#", "60         "},        // 6x2 = 12, remainder 1: check digit 0
      {"G]", "123456#", "1234560    "},   // sum 77, remainder 0: check digit 0
      {"G]", "1#3#", "1#31       "},      // "#" counts 0: 3x2 + 1x4 = 10, 11 - 10 = 1
      {"G]", "123456789012#", "12345678901", false},  // cut to 11
      {"G]", "   ", blanks(11)},

      {"L]", "ja", "X"},
      {"L]", "nein", " "},
      {"L]", "x", "X"},
      {"L]", "Yes", "X"},
      {"L]", "", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " <" + c.input + ">");
    const Descriptor d = of_type(c.spec);
    const std::string stored = VD_NORM(c.input, d);
    EXPECT_EQ(stored, c.stored);
    if (c.stable) {
      EXPECT_EQ(VD_NORM(stored, d), stored) << "normalised again";
    }
  }
}

TEST_F(VarsTest, VSetStoresTheNormalForm) {
  V_DEFLIST("preis|B7:2],datum4|T4],konto|G]");
  V_SET("preis", 0, "1234,567");
  V_SET("datum4", 0, "1.2.93");
  V_SET("konto", 0, "12345#");
  EXPECT_EQ(V_GET("preis", 0), "   1234.57");
  EXPECT_EQ(V_GET("datum4", 0), "01.02.1993");
  EXPECT_EQ(V_GET("konto", 0), "123455     ");
}

TEST(NormalForms, EmptyValuesOfEveryType) {
  struct Case {
    const char* spec;
    std::string empty;
  };
  const Case cases[] = {
      {"S5]", blanks(5)},     {"N4]", blanks(4)},        {"B7:2]", blanks(10)},
      {"K5:2]", "    0.00 "}, {"K3]", "  0. "},          {"K0:2]", ".00 "},
      {"H]", blanks(3)},      {"T1]", blanks(2)},        {"T2]", blanks(5)},
      {"T3]", blanks(8)},     {"T4]", blanks(10)},       {"D1]", blanks(9)},
      {"D2]", "     0.00"},   {"D3]", blanks(11)},       {"D4]", "       0.00"},
      {"G]", blanks(11)},     {"L]", " "},               {"Z1]", blanks(2)},
      {"Z2]", blanks(5)},     {"Z3]", blanks(8)},
  };
  for (const auto& c : cases) EXPECT_EQ(VD_EMPTY(of_type(c.spec)), c.empty) << c.spec;
}

// Descriptors read from other programs' files may hold anything; the stored text keeps the
// element size whatever the other numbers say.
TEST(NormalForms, ForeignAndInconsistentDescriptorsKeepTheElementSize) {
  Descriptor foreign;
  foreign.type_code = 200;
  foreign.element_size = 6;
  EXPECT_EQ(VD_NORM("abc", foreign), "abc   ");
  EXPECT_EQ(VD_NORM("abcdefgh", foreign), "abcdef");
  EXPECT_EQ(VD_EMPTY(foreign), blanks(6));
  foreign.type_code = -3;
  EXPECT_EQ(VD_NORM("12", foreign), "12    ");

  Descriptor odd = of_type("D1]");
  odd.element_size = 4;  // narrower than the amount
  EXPECT_EQ(VD_NORM("12,5", odd), "    ");
  EXPECT_EQ(VD_EMPTY(odd), blanks(4));
  Descriptor wide = of_type("B7:2]");
  wide.width = 30000;
  wide.decimals = -5;
  EXPECT_EQ(VD_NORM("1", wide).size(), 10u);
  Descriptor date = of_type("T3]");
  date.width = 9;  // taken as width 3, like the declaration does
  EXPECT_EQ(VD_NORM("1.2.93", date), "01.02.93");
  EXPECT_EQ(VD_EMPTY(date), blanks(8));
}

TEST(NormalForms, EveryInputGivesExactlyTheElementSize) {
  const char* specs[] = {"S7]", "N3]", "B4:3]", "K2:2]", "H]", "T1]", "T2]", "T3]", "T4]",
                         "D1]", "D2]", "D3]", "D4]", "G]", "L]", "Z1]", "Z2]", "Z3]", "K0]"};
  const std::string inputs[] = {
      "1", "-", "&", "\"", "#", "9999999999999999999", "1e308", "-1e308", "1e-300",
      std::string(300, '9'), std::string(255, '.'), "..//\\\\::,,--", "\xFF\x01", "$FFFF",
      "12,34,56", " ", "0,0-", "-.5"};
  for (const char* spec : specs) {
    const Descriptor d = of_type(spec);
    for (const auto& in : inputs)
      EXPECT_EQ(VD_NORM(in, d).size(), static_cast<std::size_t>(d.element_size))
          << spec << " <" << in << ">";
  }
}

TEST(NormalForms, PaddingHelpers) {
  EXPECT_EQ(V_PAD("abc", 5), "abc  ");
  EXPECT_EQ(V_PAD("abcdef", 3), "abc");
  EXPECT_EQ(V_PAD("abc", 0), "");
  EXPECT_EQ(V_PAD("abc", -2), "");
  EXPECT_EQ(zero_padded("7", 2), "07");
  EXPECT_EQ(zero_padded(" 7", 2), "07");
  EXPECT_EQ(zero_padded("", 2), "00");
  EXPECT_EQ(zero_padded("0", 2), "00");
  EXPECT_EQ(zero_padded("100", 2), "00");
  EXPECT_EQ(zero_padded("93", 4), "0093");
}

TEST(NormalForms, CheckDigit) {
  EXPECT_EQ(check_digit("12345"), '5');
  EXPECT_EQ(check_digit("6"), '0');
  EXPECT_EQ(check_digit(""), '0');
  EXPECT_EQ(check_digit("1"), '9');  // 1x2 = 2, 11 - 2 = 9
}

}  // namespace
}  // namespace vars
