#include "app/mailing/text_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mailing/mailing_testing.h"

namespace app::mailing {
namespace {

namespace k = runtime::key;
using testing::key;
using testing::kEnter;
using testing::kEsc;
using testing::pad;

struct MoveCase {
  const char* name;
  EditorPlace from;
  int leaving_key;
  EditorPlace to;
  bool bell;
  friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class EditorMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EditorMoveTest, EndsOnTheLineAndWindowTopOfTheRule) {
  const MoveCase& c = GetParam();
  bool bell = !c.bell;
  const EditorPlace to = next_place(c.from, c.leaving_key, bell);
  EXPECT_EQ(to.line, c.to.line);
  EXPECT_EQ(to.top, c.to.top);
  EXPECT_EQ(bell, c.bell);
}

// {line, top}; the row in the window is line - top + 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, EditorMoveTest,
    ::testing::Values(
        // PgUp: the four cases in their order.
        MoveCase{"PgUpTopAbove10KeepsTheRow", {25, 15}, k::kPgUp, {15, 5}, false},
        MoveCase{"PgUpTop11GoesToTheFirstWindow", {11, 11}, k::kPgUp, {1, 1}, false},
        MoveCase{"PgUpTop20FromTheLastLine", {35, 20}, k::kPgUp, {25, 10}, false},
        MoveCase{"PgUpRowAbove10MovesTheCursorOnly", {15, 1}, k::kPgUp, {5, 1}, false},
        MoveCase{"PgUpRow11WithTop10", {20, 10}, k::kPgUp, {10, 10}, false},
        MoveCase{"PgUpLineAbove10ResetsTheTop", {14, 5}, k::kPgUp, {4, 1}, false},
        MoveCase{"PgUpLine11Top10", {11, 10}, k::kPgUp, {1, 1}, false},
        MoveCase{"PgUpLine10GoesToLine1", {10, 1}, k::kPgUp, {1, 1}, false},
        MoveCase{"PgUpLine7Top3GoesToLine1", {7, 3}, k::kPgUp, {1, 1}, false},
        MoveCase{"PgUpOnLine1StaysWithoutBell", {1, 1}, k::kPgUp, {1, 1}, false},
        // PgDn: the three cases.
        MoveCase{"PgDnTopUpTo10KeepsTheRow", {1, 1}, k::kPgDn, {11, 11}, false},
        MoveCase{"PgDnTop10ToTheLastWindow", {25, 10}, k::kPgDn, {35, 20}, false},
        MoveCase{"PgDnRowUpTo6MovesTheCursorOnly", {16, 11}, k::kPgDn, {26, 11}, false},
        MoveCase{"PgDnRow1Top20", {20, 20}, k::kPgDn, {30, 20}, false},
        MoveCase{"PgDnRow7GoesToTop20", {17, 11}, k::kPgDn, {27, 20}, false},
        MoveCase{"PgDnStopsAtLine35", {30, 20}, k::kPgDn, {35, 20}, false},
        MoveCase{"PgDnOnLine35StaysWithoutBell", {35, 20}, k::kPgDn, {35, 20}, false},
        // Up and every other key.
        MoveCase{"UpInTheWindow", {12, 11}, k::kUp, {11, 11}, false},
        MoveCase{"UpAtTheTopRowScrolls", {11, 11}, k::kUp, {10, 10}, false},
        MoveCase{"UpOnLine1Rings", {1, 1}, k::kUp, {1, 1}, true},
        MoveCase{"DownInTheWindow", {3, 1}, k::kDown, {4, 1}, false},
        MoveCase{"EnterAtTheBottomRowScrolls", {16, 1}, k::kEnter, {17, 2}, false},
        MoveCase{"TabMovesDown", {5, 2}, k::kTab, {6, 2}, false},
        MoveCase{"DownOnLine35Rings", {35, 20}, k::kDown, {35, 20}, true},
        MoveCase{"EnterOnLine35Rings", {35, 20}, k::kEnter, {35, 20}, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

using TextEditorTest = testing::MailingTest;

TEST_F(TextEditorTest, ShowsTheBoxAndStoresEveryLineThatWasLeft) {
  working_text().name = "RUNDBRF1";
  working_text().lines[16] = pad("vorher 17", kLineWidth);
  // Line 1, then PgDn to line 11 (window 11 .. 26), Down to 12, Up twice to 10, where the
  // window scrolls back to 10 .. 25; ESC stores line 10.
  console.type_text("eins");
  console.type({key(k::kPgDn)});
  console.type_text("elf");
  console.type({key(k::kDown), key(k::kUp), key(k::kUp)});
  console.type_text("zehn");
  console.type({kEsc});
  edit_text_lines("Mailing-Programm - Text eingeben:");
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.beeps(), 0);

  const WorkingText& t = working_text();
  EXPECT_EQ(t.lines[0], pad("eins", kLineWidth));
  EXPECT_EQ(t.lines[10], pad("elf", kLineWidth));
  EXPECT_EQ(t.lines[9], pad("zehn", kLineWidth));
  EXPECT_EQ(t.lines[16], pad("vorher 17", kLineWidth));
  for (int i : {1, 2, 11, 34}) EXPECT_EQ(t.lines[static_cast<std::size_t>(i)], pad("", kLineWidth));

  // At the last wait: line 10 at the top row of the window.
  EXPECT_EQ(row_at_wait(3, 9, 66).find("Mailing-Programm - Text eingeben:"), 16u);
  EXPECT_EQ(row_at_wait(4, 10, 27), "Text: RUNDBRF1   Zeile : 10");
  EXPECT_EQ(row_at_wait(5, 9, 66), std::string(66, '\xC4'));
  EXPECT_EQ(row_at_wait(6, 9, 66), ">" + pad("zehn", kLineWidth) + "<");
  EXPECT_EQ(row_at_wait(7, 9, 66), ">" + pad("elf", kLineWidth) + "<");
  EXPECT_EQ(row_at_wait(13, 9, 66), ">" + pad("vorher 17", kLineWidth) + "<");
  EXPECT_EQ(row_at_wait(21, 9, 66), ">" + pad("", kLineWidth) + "<");  // line 25
  EXPECT_EQ(row_at_wait(22, 8, 1), "\xDF");  // the bottom of the frame
}

TEST_F(TextEditorTest, RingsAtLine1AndLine35AndShowsTheLastLine) {
  console.type({key(k::kUp)});  // line 1: the bell, no move
  for (int i = 0; i < 34; ++i) console.type({kEnter});
  console.type_text("fuenfunddreissig");
  console.type({key(k::kDown), kEsc});
  edit_text_lines("Titel");
  EXPECT_EQ(console.beeps(), 2);
  EXPECT_EQ(working_text().lines[34], pad("fuenfunddreissig", kLineWidth));
  EXPECT_EQ(working_text().lines[35], pad("", kLineWidth)) << "line 36 cannot be reached";
  EXPECT_EQ(row_at_wait(4, 35, 2), "35");
  EXPECT_EQ(row_at_wait(6, 9, 66), ">" + pad("", kLineWidth) + "<");  // line 20 at the top
  EXPECT_EQ(row_at_wait(21, 9, 66), ">" + pad("fuenfunddreissig", kLineWidth) + "<");
}

}  // namespace
}  // namespace app::mailing
