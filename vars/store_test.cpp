#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "runtime/long_text.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

TEST_F(VarsTest, IndexZeroAndIndexOneAreTheFirstElement) {
  V_DEFLIST("a|S5[3]");
  V_SET("a", 0, "null");
  EXPECT_EQ(V_GET("a", 1), "null ");
  V_SET("a", 1, "eins");
  EXPECT_EQ(V_GET("a", 0), "eins ");
  EXPECT_EQ(VD_GET(V_DESC("a"), 0), "eins ");
  V_SET("a", -7, "minus");
  EXPECT_EQ(V_GET("a", 1), "minus");
  EXPECT_EQ(V_GET("a", 2), "     ");
  V_SET("a", 3, "drei");
  EXPECT_EQ(V_GET("a", 3), "drei ");
}

TEST_F(VarsTest, AnIndexAboveTheCountStopsTheProgram) {
  V_DEFLIST("adr|S40[6],einzeln|N4]");
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[] { V_SET("adr", 7, "x"); }, "V_SET: Index out of Range: adr[    6]"},
      {[] { V_GET("adr", 7); }, "V_GET: Index out of Range: adr[    6]"},
      {[] { VD_GET(V_DESC("adr"), 7); }, "VD_GET: Index out of Range: adr[    6]"},
      {[] { V_GET("einzeln", 2); }, "V_GET: Index out of Range: einzeln[    1]"},
      {[] { V_SET("einzeln", 32767, "1"); }, "V_SET: Index out of Range: einzeln[32766]"},
      {[] { V_MOVE("adr", 1, "adr", 9); }, "VD_MOVE: Index out of Range: adr[    8]"},
  };
  for (const auto& c : cases) EXPECT_EQ(fatal_message(c.call), c.message);
}

TEST_F(VarsTest, AnUnknownNameStopsEveryOperationButTheTwoTests) {
  V_DEFINE("da", "S3]");
  const std::function<void()> calls[] = {
      [] { FIND_DESCNR("nix"); },          [] { V_DESC("nix"); },
      [] { V_SET("nix", 0, "a"); },        [] { V_GET("nix", 0); },
      [] { V_GETREAL("nix", 0); },         [] { V_GETINT("nix", 0); },
      [] { V_CLEAR("nix"); },              [] { V_MOVE("nix", 0, "da", 0); },
      [] { V_MOVE("da", 0, "nix", 0); },
  };
  for (const auto& call : calls)
    EXPECT_EQ(fatal_message(call), "FIND_DESCNR: Variable nicht gefunden: nix");

  EXPECT_EQ(V_FIND("nix"), 0);
  EXPECT_EQ(V_FIND(""), 0);
  Descriptor d;
  d.set_name("nix");
  EXPECT_EQ(VD_COMPARE(d), 0);
  EXPECT_EQ(console.images_at_waits().size(), std::size(calls));  // the tests did not wait
}

TEST_F(VarsTest, WritingAnElementLeavesItsNeighboursAlone) {
  V_DEFLIST("vor|S3],mitte|S3[2],nach|S3]");
  V_SET("vor", 0, "vvv");
  V_SET("nach", 0, "nnn");
  V_SET("mitte", 1, "a very long text");
  V_SET("mitte", 2, "zweites");
  EXPECT_EQ(V_GET("vor", 0), "vvv");
  EXPECT_EQ(V_GET("mitte", 1), "a v");
  EXPECT_EQ(V_GET("mitte", 2), "zwe");
  EXPECT_EQ(V_GET("nach", 0), "nnn");
  EXPECT_EQ(std::string(value_area(V_DESC("mitte")).begin(), value_area(V_DESC("mitte")).end()),
            "a vzwe");
}

TEST_F(VarsTest, NumbersReadBackFromTheStoredText) {
  V_DEFLIST("betrag|D1],anzahl|N4],menge|B7:2]");
  V_SET("betrag", 0, "12,5");
  V_SET("anzahl", 0, "0042");
  V_SET("menge", 0, "-3,25");
  EXPECT_DOUBLE_EQ(V_GETREAL("betrag", 0), 12.5);
  EXPECT_EQ(V_GETINT("anzahl", 0), 42);
  EXPECT_DOUBLE_EQ(V_GETREAL("menge", 0), -3.25);
}

TEST_F(VarsTest, ClearingSetsEveryElementToTheEmptyValue) {
  V_DEFLIST("davor|S2],d|D2[3],k|K3:1[2],danach|S2]");
  V_SET("davor", 0, "AA");
  V_SET("danach", 0, "ZZ");
  for (int i = 1; i <= 3; ++i) V_SET("d", i, "7");
  V_SET("k", 2, "5-");
  V_CLEAR("d");
  VD_CLEAR(V_DESC("k"));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(V_GET("d", i), "     0.00");
  EXPECT_EQ(V_GET("k", 1), "  0.0 ");
  EXPECT_EQ(V_GET("k", 2), "  0.0 ");
  EXPECT_EQ(V_GET("davor", 0), "AA");
  EXPECT_EQ(V_GET("danach", 0), "ZZ");
}

TEST_F(VarsTest, MovingCopiesRawCharactersOfEqualSize) {
  V_DEFLIST("quelle|S40[6],ziel|S40[6],lang|S240],eins|S40],zahl|N4],text|S4]");
  for (int i = 1; i <= 6; ++i) V_SET("quelle", i, "Zeile " + std::to_string(i));
  V_MOVE("quelle", 0, "ziel", 0);  // 240 characters
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(V_GET("ziel", i), V_GET("quelle", i));

  V_MOVE("quelle", 0, "lang", 1);  // the whole variable into one element of the same size
  EXPECT_EQ(V_GET("lang", 0).substr(40, 40), V_GET("quelle", 2));

  V_MOVE("quelle", 3, "eins", 0);  // one element into a whole one-element variable
  EXPECT_EQ(V_GET("eins", 0), V_GET("quelle", 3));

  V_MOVE("quelle", 5, "ziel", 1);
  EXPECT_EQ(V_GET("ziel", 1), V_GET("quelle", 5));
  EXPECT_EQ(V_GET("ziel", 2), V_GET("quelle", 2));

  V_SET("zahl", 0, "42");  // no conversion: the number's blanks come along
  VD_MOVE(V_DESC("zahl"), 0, V_DESC("text"), 0);
  EXPECT_EQ(V_GET("text", 0), "  42");

  V_MOVE("ziel", 0, "ziel", 0);  // onto itself
  EXPECT_EQ(V_GET("ziel", 1), V_GET("quelle", 5));
}

TEST_F(VarsTest, MovingBetweenDifferentSizesStopsTheProgram) {
  V_DEFLIST("quelle|S40[6],ziel|S40[6],kurz|S39]");
  EXPECT_EQ(fatal_message([] { V_MOVE("quelle", 0, "ziel", 1); }),
            "VD_MOVE: Inkompatible Daten: quelle  ziel");
  EXPECT_EQ(fatal_message([] { V_MOVE("quelle", 2, "ziel", 0); }),
            "VD_MOVE: Inkompatible Daten: quelle  ziel");
  EXPECT_EQ(fatal_message([] { VD_MOVE(V_DESC("quelle"), 1, V_DESC("kurz"), 1); }),
            "VD_MOVE: Inkompatible Daten: quelle  kurz");
}

TEST_F(VarsTest, CompareChecksWhatTheTypeKeeps) {
  V_DEFLIST("s|S10],b|B7:2],k|K5:2],t|T3],z|Z2],n|N4[3]");
  Descriptor fremd;
  fremd.set_name("f");
  fremd.type_code = 14;
  fremd.element_size = 4;
  fremd.width = 2;
  fremd.decimals = 1;
  fremd.count = 1;
  fremd.total_size = 4;
  VD_DEFINE(fremd);

  struct Case {
    const char* name;
    std::function<void(Descriptor&)> change;
    int result;
    const char* why;
  };
  const Case cases[] = {
      {"s", [](Descriptor&) {}, 1, "the declared descriptor itself"},
      {"s", [](Descriptor& d) { d.store_offset = 999; }, 1, "store offset"},
      {"s", [](Descriptor& d) { d.name_field[12] = 'x'; }, 1, "characters after the name"},
      {"s", [](Descriptor& d) { d.type_code = kTypeN; }, -1, "type code"},
      {"s", [](Descriptor& d) { d.element_size = 11; }, -1, "element size"},
      {"s", [](Descriptor& d) { d.width = 3; }, 1, "width of a text"},
      {"s", [](Descriptor& d) { d.decimals = 3; }, 1, "decimals of a text"},
      {"b", [](Descriptor& d) { d.width = 6; }, -1, "width of B"},
      {"b", [](Descriptor& d) { d.decimals = 1; }, -1, "decimals of B"},
      {"k", [](Descriptor& d) { d.decimals = 1; }, -1, "decimals of K"},
      {"t", [](Descriptor& d) { d.width = 2; }, -1, "width of T"},
      {"t", [](Descriptor& d) { d.decimals = 2; }, 1, "decimals of T"},
      {"z", [](Descriptor& d) { d.width = 3; }, -1, "width of Z"},
      {"n", [](Descriptor& d) { d.width = 9; }, 1, "width of N"},
      {"n", [](Descriptor& d) { d.count = 2; }, -1, "count"},
      {"n", [](Descriptor& d) { d.total_size = 8; }, -1, "total size"},
      {"f", [](Descriptor& d) { d.width = 3; }, -1, "width of a foreign type"},
      {"f", [](Descriptor& d) { d.decimals = 0; }, -1, "decimals of a foreign type"},
      {"f", [](Descriptor&) {}, 1, "foreign type unchanged"},
  };
  for (const auto& c : cases) {
    Descriptor d = V_DESC(c.name);
    c.change(d);
    EXPECT_EQ(VD_COMPARE(d), c.result) << c.why;
  }
}

TEST_F(VarsTest, DescriptorsOutsideTheStoreAreRefused) {
  V_DEFINE("echt", "S10]");
  Descriptor forged = V_DESC("echt");
  forged.store_offset = 29995;  // the last element would run past the store
  EXPECT_EQ(fatal_message([&] { VD_GET(forged, 0); }), std::string("VD_GET: Ungültiger Speicherbereich: echt"_cp));
  forged.store_offset = -4;
  EXPECT_EQ(fatal_message([&] { VD_CLEAR(forged); }), std::string("VD_CLEAR: Ungültiger Speicherbereich: echt"_cp));
  Descriptor inconsistent = V_DESC("echt");
  inconsistent.count = 3;  // claims more elements than its part holds
  EXPECT_EQ(fatal_message([&] { VD_GET(inconsistent, 3); }),
            std::string("VD_GET: Ungültiger Speicherbereich: echt"_cp));
  Descriptor negative = V_DESC("echt");
  negative.total_size = -5;
  negative.element_size = -5;
  EXPECT_EQ(fatal_message([&] { VD_MOVE(negative, 0, negative, 0); }),
            std::string("VD_MOVE: Ungültiger Speicherbereich: echt"_cp));
  negative.element_size = 0;
  negative.total_size = 10;
  EXPECT_EQ(fatal_message([&] { VD_CLEAR(negative); }),
            std::string("VD_CLEAR: Ungültiger Speicherbereich: echt"_cp));
  EXPECT_EQ(fatal_message([] { descriptor(301); }), std::string("VARS: Ungültige Variablennummer: 301"_cp));
  EXPECT_EQ(fatal_message([] { descriptor(0); }), std::string("VARS: Ungültige Variablennummer: 0"_cp));
}

TEST(Token, PiecesAndPositions) {
  struct Case {
    std::string_view text;
    int position;
    std::string_view separator;
    std::string_view piece;
    int next;
  };
  const Case cases[] = {
      {"ab,cd", 1, ",", "ab", 4},  {"ab,cd", 4, ",", "cd", 0},  {"ab,cd", 2, ",", "b", 4},
      {"ab,", 1, ",", "ab", 0},    {"a,,b", 3, ",", "", 4},     {",a", 1, ",", "", 2},
      {"ab", 0, ",", "", 0},       {"ab", 3, ",", "", 0},       {"ab", -1, ",", "", 0},
      {"", 1, ",", "", 0},         {"x\\\\y", 1, "\\\\", "x", 4}, {"abc", 1, "", "abc", 0},
  };
  for (const auto& c : cases) {
    int position = c.position;
    EXPECT_EQ(V_TOKEN(c.text, position, c.separator), c.piece) << c.text << " @" << c.position;
    EXPECT_EQ(position, c.next) << c.text << " @" << c.position;
  }
}

TEST(Token, LongTextStopsAtTheUsedLength) {
  runtime::LongText buffer;
  runtime::LONG_TEXT_ALLOC(buffer, 40);
  runtime::LONG_TEXT_SET(buffer, "ku_such,ku_typ,ku_id");
  runtime::LONG_TEXT_PUT(buffer, 21, 6, ",geist");  // beyond the used length: not a piece
  int position = 1;
  std::vector<std::string> pieces;
  for (std::string p; !(p = V_TOKEN_LONG(buffer, position, ',')).empty();) pieces.push_back(p);
  EXPECT_EQ(pieces, (std::vector<std::string>{"ku_such", "ku_typ", "ku_id"}));
  EXPECT_EQ(position, 0);

  runtime::LongText unallocated;
  position = 1;
  EXPECT_EQ(V_TOKEN_LONG(unallocated, position, ','), "");
  EXPECT_EQ(position, 0);
  runtime::LONG_TEXT_FREE(buffer);
}

}  // namespace
}  // namespace vars
