#include "setup/driver_tables.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/print.h"
#include "setup/setup_state.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;
using DriverTablesTest = testing::SetupTest;

print::Driver& driver() { return print::state().driver; }

TEST_F(DriverTablesTest, SequenceRowsShowNumberNameAndBytes) {
  state().driver_name = "LQ";
  type({kEsc});
  sequence_screen();
  EXPECT_EQ(row(0, 23, 34), "Druckerdaten (LQ) Steuersequenzen:");
  EXPECT_EQ(cp437::to_utf8(row(2, 0, 75)),
            "│No│SEQ   │n1 │n2 │n3 │n4 │n5 │n6 │n7 │n8 │n9 │n10│n11│n12│n13│n14│n15│n16│");
  EXPECT_EQ(cp437::to_utf8(row(4, 0, 75)),
            "│01│      │   │   │   │   │   │   │   │   │   │   │   │   │   │   │   │   │");
  EXPECT_EQ(cp437::to_utf8(row(5, 0, 23)), "│02│INIT  │ 27│ 64│   │");
  EXPECT_EQ(cp437::to_utf8(row(6, 0, 23)), "│03│NL    │ 13│ 10│   │");
}

// The cell forms: decimal, "&" with two hex digits, a double quote with a character; a
// value beyond 255 becomes 0; the first blank cell ends the sequence.
TEST_F(DriverTablesTest, ByteCellsBecomeTheSequence) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;  // typed over cells n1, n2, ... (Ctrl-Y first)
    std::string sequence;
  };
  const Case cases[] = {
      {"decimal, hex, blank", {"27", "&40", ""}, "\x1b@"},
      {"hex in lower case", {"&1b", "\"@", ""}, "\x1b@"},
      {"quote and a character", {"\"a", ""}, "a"},
      {"beyond 255 is 0", {"300", "1", ""}, std::string("\0\x01", 2)},
      {"not a number is 0", {"abc", ""}, std::string("\0", 1)},
      {"a blank in the middle ends the text", {"1", "", "3"}, "\x01"},
      {"all blank", {""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    print::DR_TREIBER_LADEN("EPSONLQ");
    // Row 27 (slot 27, "12 LPI": ESC "A" 5 in EPSONLQ).
    repeat(kDown, 26);
    for (const auto& text : c.cells) {
      type({kCtrlY});
      type_text(text);
      type({kEnter});
    }
    type({kEsc});
    sequence_screen();
    EXPECT_EQ(driver().sequences[27], c.sequence);
    EXPECT_EQ(driver().slot_names[27], "12 LPI");
    EXPECT_EQ(driver().sequences[26], "\x1b" "A\x06");
  }
}

TEST_F(DriverTablesTest, CellsShowTheirValueRightAlignedAfterTheEdit) {
  repeat(kDown, 26);
  type({kCtrlY, "&", "4", "0", kEnter, kCtrlY, "\"", "a", kEnter, kEsc});
  sequence_screen();
  // Row 27 stands on window line 15: the cursor stays out of the last quarter.
  EXPECT_EQ(cp437::to_utf8(row(18, 0, 23)), "│27│12 LPI│ 64│ 97│  5│");
}

TEST_F(DriverTablesTest, SixteenBytesFillTheRowAndTheLastCellMovesToTheNextRow) {
  for (int k = 1; k <= 16; ++k) {
    type({kCtrlY});
    type_text(std::to_string(k + 100));
    type({kEnter});
  }
  type({kCtrlY, "7", kEnter, kEsc});
  sequence_screen();
  std::string expected;
  for (int k = 1; k <= 16; ++k) expected.push_back(static_cast<char>(k + 100));
  EXPECT_EQ(driver().sequences[1], expected);
  EXPECT_EQ(driver().sequences[2], "\x07@");
}

TEST_F(DriverTablesTest, CharacterRowsAndAQuotedCharacter) {
  state().driver_name = "NONAME";
  // Code 65 is row 66.
  repeat(kDown, 65);
  type({kCtrlY, "\"", "a", kEnter, kEsc});
  character_screen();
  EXPECT_EQ(driver().characters[65], "a");
  EXPECT_EQ(driver().characters[66], "B");
  EXPECT_EQ(row(0, 22, 35), "Druckerdaten (NONAME) Zeichencodes:");
  EXPECT_EQ(cp437::to_utf8(row(2, 0, 20)), "│Zeichen   │n1 │n2 │");
  EXPECT_EQ(cp437::to_utf8(row(18, 0, 20)), "│CHR(065)│A│ 97│   │");
  EXPECT_EQ(cp437::to_utf8(row(19, 0, 20)), "│CHR(066)│B│ 66│   │");
  // The rule under the heading also joins the separator the rows have around the
  // character itself.
  EXPECT_EQ(cp437::to_utf8(row(3, 0, 16)), "├────────┬─┼───┼");
}

TEST_F(DriverTablesTest, TheLastCharacterCodeIsEditable) {
  repeat(kPgDn, 20);
  type({kCtrlY, "&", "F", "F", kEnter, kEsc});
  character_screen();
  EXPECT_EQ(driver().characters[255], "\xff");
  EXPECT_EQ(row(22, 0, 12), bar() + "CHR(255)" + bar() + "\xff" + bar());
}

}  // namespace
}  // namespace setup
