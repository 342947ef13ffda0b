/*
 * Checks declarations from specification text to stored variable: how type letters, sizes and
 * counts are read, how lists are cut into items, and how descriptors and store positions are
 * handed out. The fixture's start has already declared datum, which holds descriptor 1 and store
 * positions 1 to 8, so a test's first variable gets descriptor 2 and offset 9. Refusals are
 * checked by the exact fatal message and mostly by a lookup showing that no name was left behind.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "runtime/testing.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

// Covers both endings a specification can have, lower-case letters, and the default widths for T,
// D and Z when the number is missing or unknown.
TEST_F(VarsTest, TypeSpecifications) {
  struct Case {
    const char* spec;
    int type_code, element_size, width, decimals, count;
  };
  const Case cases[] = {
      {"S5]", kTypeS, 5, 0, 0, 1},       {"S5", kTypeS, 5, 0, 0, 1},
      {"s5]", kTypeS, 5, 0, 0, 1},       {"S5[3]", kTypeS, 5, 0, 0, 3},
      {"S40[6]", kTypeS, 40, 0, 0, 6},   {"S80[100]", kTypeS, 80, 0, 0, 100},
      {"N4]", kTypeN, 4, 0, 0, 1},       {"N2[3]", kTypeN, 2, 0, 0, 3},
      {"B7:2]", kTypeB, 10, 7, 2, 1},    {"B7]", kTypeB, 8, 7, 0, 1},
      {"K5:2]", kTypeK, 9, 5, 2, 1},     {"k3]", kTypeK, 5, 3, 0, 1},
      {"H]", kTypeH, 3, 0, 0, 1},        {"T1]", kTypeT, 2, 1, 0, 1},
      {"T2]", kTypeT, 5, 2, 0, 1},       {"T3]", kTypeT, 8, 3, 0, 1},
      {"T4]", kTypeT, 10, 4, 0, 1},      {"T9]", kTypeT, 8, 3, 0, 1},
      {"T]", kTypeT, 8, 3, 0, 1},        {"T3[4]", kTypeT, 8, 3, 0, 4},
      {"D1]", kTypeD1, 9, 0, 0, 1},      {"D1[2]", kTypeD1, 9, 0, 0, 2},
      {"D2]", kTypeD2, 9, 0, 0, 1},      {"D]", kTypeD2, 9, 0, 0, 1},
      {"D7]", kTypeD2, 9, 0, 0, 1},      {"D3]", kTypeD3, 11, 0, 0, 1},
      {"D4]", kTypeD4, 11, 0, 0, 1},     {"G]", kTypeG, 11, 0, 0, 1},
      {"L]", kTypeL, 1, 0, 0, 1},        {"Z1]", kTypeZ, 2, 1, 0, 1},
      {"Z2]", kTypeZ, 5, 2, 0, 1},       {"Z3]", kTypeZ, 8, 3, 0, 1},
      {"Z7]", kTypeZ, 5, 2, 0, 1},       {"S255[117]", kTypeS, 255, 0, 0, 117},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    Descriptor d;
    d.set_name("x");
    GETVARDAT(c.spec, d);
    EXPECT_EQ(d.type_code, c.type_code);
    EXPECT_EQ(d.element_size, c.element_size);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.decimals, c.decimals);
    EXPECT_EQ(d.count, c.count);
    // The total is derived from the expected values; the largest case is 117 x 255 = 29835.
    EXPECT_EQ(d.total_size, c.count * c.element_size);
    EXPECT_EQ(d.name(), "x");
  }
}

// An unknown letter is reported with the bracket part already cut off, while a bad size or count
// is reported with the specification as written.
TEST_F(VarsTest, InvalidSpecificationsStopTheProgram) {
  struct Case {
    const char* spec;
    std::string_view shown;  // the type text as the message names it
  };
  const Case cases[] = {
      {"X5]", "X5"},           // unknown letter, named without the count
      {"Q9[3]", "Q9"},
      {"]", ""},               // no letter at all
      {"\x81" "5]", "\x81" "5"},  // letters beyond a..z are not upper-cased
      {"S5[0]", "S5[0]"},      // no elements
      {"S5[-2]", "S5[-2]"},
      {"S256]", "S256]"},      // element size above 255
      {"B250:10]", "B250:10]"},
      {"S0]", "S0]"},
      {"B-3:2]", "B-3:2]"},
      {"S255[118]", "S255[118]"},  // larger than the whole store
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string expected = std::string("GETVARDAT: Ungültige Variablendefinition "_cp) + std::string(c.shown);
    // For "]" nothing follows the message text, so its own final blank has to go too.
    expected.erase(expected.find_last_not_of(' ') + 1);  // the row is read without trailing blanks
    EXPECT_EQ(fatal_message([&] { V_DEFINE("v", c.spec); }), expected);
  }
  // GETVARDAT stops before allocate is reached, so no refused case has left an entry.
  EXPECT_EQ(V_FIND("v"), 0);
}

// One list mixes every ending with an item that has no bar and an empty item, so that skipping and
// stopping can be told apart.
TEST_F(VarsTest, DeclarationListRules) {
  V_DEFLIST("a|S5],b|S5,c|s5],d|S5[3],keinstrich,e|N2],,f|S1]");
  for (const char* name : {"a", "b", "c"}) {
    SCOPED_TRACE(name);
    const Descriptor d = V_DESC(name);
    EXPECT_EQ(d.type_code, kTypeS);
    EXPECT_EQ(d.element_size, 5);
    EXPECT_EQ(d.count, 1);
  }
  EXPECT_EQ(V_DESC("d").count, 3);
  EXPECT_EQ(V_DESC("e").type_code, kTypeN);  // declared after the skipped item
  EXPECT_EQ(V_FIND("keinstrich"), 0);
  EXPECT_EQ(V_FIND("f"), 0);  // after the empty item
  // Contiguous in declaration order, after datum's 8 characters.
  EXPECT_EQ(V_DESC("a").store_offset, 9);
  // a, b and c take 5 characters each: 9 + 15 = 24. The three elements of d then put e at 39.
  EXPECT_EQ(V_DESC("d").store_offset, 24);
  EXPECT_EQ(V_DESC("e").store_offset, 39);
  // datum is 1 and a to d are 2 to 5; the skipped item used up no number.
  EXPECT_EQ(V_FIND("e"), 6);
}

TEST_F(VarsTest, TheTypeIsEverythingAfterTheFirstBar) {
  // The type text of g is "D1|x]". Its number is read from "1|x", which gives 1, so the second bar
  // does no harm.
  V_DEFLIST("g|D1|x],h|S2]");
  EXPECT_EQ(V_DESC("g").type_code, kTypeD1);
  EXPECT_EQ(V_DESC("h").element_size, 2);
}

// The index is keyed by the stored, cut name, but a lookup compares the name it is given uncut. A
// 25-letter name can therefore only be found by its first 20 letters.
TEST_F(VarsTest, NamesAreCutToTwentyCharactersAndComparedExactly) {
  V_DEFINE("abcdefghijklmnopqrstuvwxy", "S3]");
  EXPECT_EQ(V_FIND("abcdefghijklmnopqrst"), 2);
  EXPECT_EQ(V_FIND("abcdefghijklmnopqrstuvwxy"), 0);
  EXPECT_EQ(V_FIND("ABCDEFGHIJKLMNOPQRST"), 0);
  // The message shows the name as asked for, not the cut one.
  EXPECT_EQ(fatal_message([] { V_GET("abcdefghijklmnopqrstuvwxy", 0); }),
            "FIND_DESCNR: Variable nicht gefunden: abcdefghijklmnopqrstuvwxy");
}

// The second a gets descriptor 3 and nine characters of store, but the index keeps the number of
// the first.
TEST_F(VarsTest, ASecondDeclarationOfANameIsNeverFound) {
  V_DEFLIST("a|S5],a|S9],b|S1]");
  EXPECT_EQ(V_FIND("a"), 2);
  EXPECT_EQ(V_DESC("a").element_size, 5);
  EXPECT_EQ(descriptor(3).element_size, 9);  // it exists and took its store part
  EXPECT_EQ(V_DESC("b").store_offset, 9 + 5 + 9);
}

// Declaring also clears: texts and dates start blank, amounts start as a formatted zero.
TEST_F(VarsTest, ElementsStartEmpty) {
  V_DEFLIST("n|N4],k|K5:2],d|D2[2],t|T3]");
  EXPECT_EQ(V_GET("n", 0), "    ");
  // Nine characters for K5:2: five places, the point, two decimals and one position at the end.
  EXPECT_EQ(V_GET("k", 0), "    0.00 ");
  EXPECT_EQ(V_GET("d", 2), "     0.00");
  EXPECT_EQ(V_GET("t", 0), std::string(8, ' '));
}

TEST_F(VarsTest, TheThreeHundredthDescriptorIsTheLast) {
  // Starts at 2 because datum is the first. One character each keeps the store nearly empty, so
  // the table is what runs out.
  for (int i = 2; i <= kDescriptorCount; ++i) V_DEFINE("v" + std::to_string(i), "L]");
  EXPECT_EQ(V_FIND("v300"), 300);
  EXPECT_EQ(fatal_message([] { V_DEFINE("zuviel", "L]"); }),
            "V_DEFINE: Zu viele Variablen: zuviel");
  // The same limit must hold for a descriptor that arrives ready-made, under the other operation's
  // name.
  Descriptor d;
  d.set_name("ausdatei");
  GETVARDAT("S4]", d);
  EXPECT_EQ(fatal_message([&] { VD_DEFINE(d); }), "VD_DEFINE: Zu viele Variablen: ausdatei");
  EXPECT_EQ(V_FIND("zuviel"), 0);
}

TEST_F(VarsTest, TheStoreHoldsExactlyThirtyThousandCharacters) {
  // datum 8 + 29750 + 242 = 30000.
  V_DEFLIST("gross|S250[119],rest|S242]");
  // 300 characters are cut to the element size of 242, which ends exactly at position 30000.
  V_SET("rest", 0, std::string(300, 'r'));
  EXPECT_EQ(V_GET("rest", 0), std::string(242, 'r'));
  // Descriptors are still free here; position 30001 is what does not exist.
  EXPECT_EQ(fatal_message([] { V_DEFINE("noch", "L]"); }), "V_DEFINE: Speicher voll: noch");
  EXPECT_EQ(V_FIND("noch"), 0);
  // This element ends right before rest, so its blanks show that writing rest did not reach back
  // into it.
  EXPECT_EQ(V_GET("gross", 119), std::string(250, ' '));
}

TEST_F(VarsTest, VdDefineGivesADescriptorFromAFileANewStoreOffset) {
  Descriptor d;
  d.set_name("ku_such");
  GETVARDAT("S10]", d);
  d.store_offset = 4711;  // the writer's offset, meaningless here
  d.name_field[15] = 'Q';  // writers may leave anything after the name
  VD_DEFINE(d);
  const Descriptor declared = V_DESC("ku_such");
  EXPECT_EQ(declared.store_offset, 9);
  // The whole name field is compared, including the Q behind the seven-letter name, as the record
  // is copied and not rebuilt.
  EXPECT_EQ(declared.name_field, d.name_field);
  EXPECT_EQ(V_GET("ku_such", 0), std::string(10, ' '));
  // They match although the store offsets differ, 4711 against 9.
  EXPECT_EQ(VD_COMPARE(d), 1);

  V_DEFINE("danach", "S1]");
  // 9 + 10 = 19: the writer's offset had no influence on the next free position.
  EXPECT_EQ(V_DESC("danach").store_offset, 19);
}

// The total agrees with count x size, so the element size of 300 is the one thing wrong.
TEST_F(VarsTest, VdDefineRefusesADescriptorOutsideTheRanges) {
  Descriptor d;
  d.set_name("kaputt");
  d.element_size = 300;
  d.count = 1;
  d.total_size = 300;
  EXPECT_EQ(fatal_message([&] { VD_DEFINE(d); }),
            std::string("VD_DEFINE: Ungültige Variablendefinition kaputt"_cp));
  EXPECT_EQ(V_FIND("kaputt"), 0);
}

// Validity does not look at the type code, so 13 can be declared. Values then come back as
// written, padded to six characters, whatever width and decimals say.
TEST_F(VarsTest, AForeignTypeCodeIsKeptAsPlainText) {
  Descriptor d;
  d.set_name("fremd");
  d.type_code = 13;
  d.element_size = 6;
  d.width = 4;
  d.decimals = 1;
  d.count = 2;
  d.total_size = 12;
  VD_DEFINE(d);
  EXPECT_EQ(V_GET("fremd", 2), "      ");
  V_SET("fremd", 2, "ab,-9\xE1");
  EXPECT_EQ(V_GET("fremd", 2), "ab,-9\xE1");
  V_SET("fremd", 1, "xyz");
  EXPECT_EQ(V_GET("fremd", 1), "xyz   ");
}

// A program that uses variables before the module started finds no store to write into.
class VarsNotStartedTest : public VarsTest {
 protected:
  // Calls the base set-up directly and so passes over the one in VarsTest that starts the
  // variables.
  void SetUp() override { RuntimeTest::SetUp(); }
};

TEST_F(VarsNotStartedTest, DeclaringBeforeTheStartFindsNoRoom) {
  // The message is about the store and not the table: a free descriptor is found first, then even
  // five characters do not fit.
  EXPECT_EQ(fatal_message([] { V_DEFINE("x", "S5]"); }), "V_DEFINE: Speicher voll: x");
  EXPECT_EQ(V_FIND("datum"), 0);
}

}  // namespace
}  // namespace vars
