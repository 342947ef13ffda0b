#include "masks/scroll_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/screen.h"
#include "runtime/context.h"
#include "runtime/testing.h"

namespace {

using runtime::key::extended;
namespace key = runtime::key;

const std::string kEsc = "\x1b";
const std::string kEnter = "\r";
const std::string kTab = "\t";
const std::string kUp = extended(key::kUp), kDown = extended(key::kDown), kPgUp = extended(key::kPgUp),
                  kPgDn = extended(key::kPgDn), kShiftTab = extended(key::kShiftTab),
                  kF1 = extended(key::kF1), kF5 = extended(key::kF5), kF6 = extended(key::kF6),
                  kF10 = extended(key::kF10);

constexpr int kFirstScreenRow = 3;  // window line 1
constexpr int kCellWidth = 4;

// A table whose rows are one text each ("R001" ...); every cell edits a copy of that text
// with the line editor, so the leaving keys come from the real editor. Calls of the
// operations are logged, and the position before each cell edit is kept.
class TextTable : public masks::SCROLLTABELLE {
 public:
  TextTable(int row_count, int column_count, int visible_rows)
      : SCROLLTABELLE(row_count, column_count, visible_rows) {
    for (int r = 1; r <= row_count; ++r) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "R%03d", r);
      texts.emplace_back(buf);
    }
  }

  struct Position {
    int top, row, screen_row, column;
    friend bool operator==(const Position&, const Position&) = default;
  };

  void ZEILE_LEEREN(int r) override {
    log.push_back("leeren " + std::to_string(r));
    texts.at(r - 1) = std::string(kCellWidth, ' ');
  }
  void ZEILE_KOPIEREN(int from, int to) override {
    ++copies;
    texts.at(to - 1) = texts.at(from - 1);
  }
  void ZELLE_EDIT(int c) override {
    std::string cell = texts.at(row - 1);
    int leaving = 0;
    runtime::EDIT_LINE(10 * c, kFirstScreenRow + screen_row - 1, cell, leaving);
    key = static_cast<std::int16_t>(leaving);
  }
  void TABELLE_RAHMEN() override { log.push_back("rahmen"); }
  void ZEILE_ZEIGEN(int r, int s) override {
    if (r < 1 || r > rows) ADD_FAILURE() << "row " << r << " shown";
    if (s < 1 || s > visible) ADD_FAILURE() << "window line " << s;
    log.push_back("zeigen " + std::to_string(r) + " " + std::to_string(s));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d ", r);
    runtime::USE_ROLE(9);
    runtime::WRITE_AT(kFirstScreenRow + s - 1, 0, buf + texts.at(r - 1));
  }
  void TABELLE_FUSS() override { log.push_back("fuss"); }
  void ALLE_ZEIGEN() override {
    log.push_back("alle");
    SCROLLTABELLE::ALLE_ZEIGEN();
  }
  void NACH_AENDERUNG() override { log.push_back("nach"); }
  void STATUS_ZEIGEN() override {
    history.push_back({top, row, screen_row, column});
    if (screen_row < 1 || screen_row > visible) ADD_FAILURE() << "screen row " << screen_row;
    if (row != top + screen_row - 1) ADD_FAILURE() << "row " << row << " not at its window line";
  }

  Position position() const { return {top, row, screen_row, column}; }
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }

  std::vector<std::string> texts;
  std::vector<std::string> log;
  std::vector<Position> history;
  int copies = 0;
};

class ScrollTableTest : public runtime::testing::RuntimeTest {
 protected:
  // Types the keys, then ESC, and runs the editor; the position is the one at ESC.
  void run(TextTable& table, const std::vector<std::string>& keys) {
    for (const auto& k : keys) console.type_key(k);
    console.type_key(kEsc);
    table.TABELLE_EDIT();
    EXPECT_EQ(console.keys_left(), 0u);
  }
  static std::vector<std::string> repeat(const std::string& k, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), k);
  }
  static std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The row number shown on window line s.
  int shown_row(int s) { return std::stoi(row(kFirstScreenRow + s - 1, 0, 3)); }
};

TEST_F(ScrollTableTest, StartsWithFrameRowsFooterStatusAndChangeHookInOrder) {
  TextTable table(100, 3, 16);
  run(table, {});
  ASSERT_EQ(table.log.size(), 20u);
  EXPECT_EQ(table.log[0], "rahmen");
  EXPECT_EQ(table.log[1], "alle");
  for (int s = 1; s <= 16; ++s) EXPECT_EQ(table.log[1 + s], "zeigen " + std::to_string(s) + " " + std::to_string(s));
  EXPECT_EQ(table.log[18], "fuss");
  EXPECT_EQ(table.log[19], "nach");
  // STATUS_ZEIGEN runs once in the start sequence and once before the first cell edit.
  EXPECT_EQ(table.history.size(), 2u);
  EXPECT_EQ(table.position(), (TextTable::Position{1, 1, 1, 1}));
}

// Down from row 1 walks the cursor to window line 12; after that the rows scroll under it
// until the last page, where it walks on to line 16.
TEST_F(ScrollTableTest, DownScrollsOnceTheCursorReachesTheLastQuarter) {
  struct Case {
    int downs;
    TextTable::Position at_esc;
  };
  const Case cases[] = {
      {11, {1, 12, 12, 1}},  {12, {2, 13, 12, 1}},  {50, {40, 51, 12, 1}},
      {95, {85, 96, 12, 1}}, {96, {85, 97, 13, 1}}, {99, {85, 100, 16, 1}},
      {130, {85, 100, 16, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downs);
    TextTable table(100, 3, 16);
    run(table, repeat(kDown, c.downs));
    EXPECT_EQ(table.position(), c.at_esc);
    EXPECT_EQ(shown_row(1), c.at_esc.top);
    EXPECT_EQ(shown_row(16), c.at_esc.top + 15);
  }
}

TEST_F(ScrollTableTest, UpScrollsBackWhenTheCursorReachesTheFirstQuarter) {
  TextTable table(100, 3, 16);
  // Down to row 51 (top 40, line 12), then up: the cursor walks up to line 4 and then
  // stays there while rows scroll in from above, until the first page.
  run(table, concat(repeat(kDown, 50), repeat(kUp, 8)));
  EXPECT_EQ(table.position(), (TextTable::Position{40, 43, 4, 1}));
  TextTable again(100, 3, 16);
  run(again, concat(repeat(kDown, 50), repeat(kUp, 10)));
  EXPECT_EQ(again.position(), (TextTable::Position{38, 41, 4, 1}));
  EXPECT_EQ(shown_row(4), 41);
  TextTable top(100, 3, 16);
  run(top, concat(repeat(kDown, 50), repeat(kUp, 60)));
  EXPECT_EQ(top.position(), (TextTable::Position{1, 1, 1, 1}));
}

TEST_F(ScrollTableTest, PagingKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    TextTable::Position at_esc;
  };
  const Case cases[] = {
      // 90 Downs leave top 80 (row 91 on line 12); PgDn goes to the last page.
      {"PgDn from top 80", concat(repeat(kDown, 90), {kPgDn}), {85, 100, 16, 1}},
      // From the first page: a page further, then one scroll step back because the
      // cursor is left on line 1.
      {"PgDn from top 1", {kPgDn}, {16, 17, 2, 1}},
      {"PgDn twice", {kPgDn, kPgDn}, {31, 33, 3, 1}},
      {"PgDn on the last page", concat(repeat(kDown, 99), {kPgDn}), {85, 100, 16, 1}},
      // 20 Downs leave top 10: not more than a page from the top, so back to row 1.
      {"PgUp from top 10", concat(repeat(kDown, 20), {kPgUp}), {1, 1, 1, 1}},
      {"PgUp from top 40", concat(repeat(kDown, 50), {kPgUp}), {24, 35, 12, 1}},
      {"PgUp from top 17", concat(repeat(kDown, 27), {kPgUp}), {1, 12, 12, 1}},
      {"PgUp from top 16", concat(repeat(kDown, 26), {kPgUp}), {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextTable table(100, 3, 16);
    run(table, c.keys);
    EXPECT_EQ(table.position(), c.at_esc);
    EXPECT_EQ(shown_row(1), c.at_esc.top);
  }
}

TEST_F(ScrollTableTest, ColumnKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    TextTable::Position at_esc;
  };
  const Case cases[] = {
      {"Enter moves right", {kEnter}, {1, 1, 1, 2}},
      {"Tab moves right", {kTab, kTab}, {1, 1, 1, 3}},
      {"F1 is any other key", {kF1}, {1, 1, 1, 2}},
      {"Enter past the last column goes to the next row", {kEnter, kEnter, kEnter}, {1, 2, 2, 1}},
      {"Enter in the last cell of the last row stays in that row",
       concat(repeat(kDown, 99), {kEnter, kEnter, kEnter}),
       {85, 100, 16, 1}},
      {"Shift-Tab in the first cell of the first row", {kShiftTab}, {1, 1, 1, 3}},
      {"Ctrl-O is Shift-Tab", {std::string(1, '\x0f')}, {1, 1, 1, 3}},
      {"Shift-Tab in column 1 goes up a row", concat(repeat(kDown, 4), {kShiftTab}), {1, 4, 4, 3}},
      {"Shift-Tab in column 2", {kTab, kShiftTab}, {1, 1, 1, 1}},
      {"F10 goes to column 1 of the next row", {kTab, kTab, kF10}, {1, 2, 2, 1}},
      {"F10 on the last row", concat(repeat(kDown, 99), {kTab, kF10}), {85, 100, 16, 1}},
      {"Up on row 1", {kUp}, {1, 1, 1, 1}},
      {"Up and Down keep the column", {kTab, kDown, kDown, kUp}, {1, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextTable table(100, 3, 16);
    run(table, c.keys);
    EXPECT_EQ(table.position(), c.at_esc);
  }
}

// The cells edit a copy, so typing changes no row; the edit goes on in the same cell.
TEST_F(ScrollTableTest, CharactersStayInTheCell) {
  TextTable table(100, 3, 16);
  run(table, {"x", "y", extended(key::kLeft), extended(key::kRight)});
  EXPECT_EQ(table.position(), (TextTable::Position{1, 1, 1, 1}));
  EXPECT_EQ(table.history.size(), 2u);
}

TEST_F(ScrollTableTest, F5DeletesTheCurrentRow) {
  TextTable last(100, 3, 16);
  run(last, concat(repeat(kDown, 99), {kF5}));
  EXPECT_EQ(last.texts[99], "    ");
  EXPECT_EQ(last.texts[98], "R099");
  EXPECT_EQ(last.copies, 0);
  EXPECT_EQ(last.count("leeren 100"), 1);
  EXPECT_EQ(last.log.back(), "nach");
  EXPECT_EQ(last.log[last.log.size() - 2], "zeigen 100 16");
  EXPECT_EQ(row(kFirstScreenRow + 15, 0, 8), "100     ");

  TextTable middle(100, 3, 16);
  run(middle, concat(repeat(kDown, 49), {kF5}));
  EXPECT_EQ(middle.texts[48], "R049");
  EXPECT_EQ(middle.texts[49], "R051");
  EXPECT_EQ(middle.texts[98], "R100");
  EXPECT_EQ(middle.texts[99], "    ");
  EXPECT_EQ(middle.copies, 50);
  EXPECT_EQ(middle.count("nach"), 2);
  EXPECT_EQ(middle.position(), (TextTable::Position{39, 50, 12, 1}));
  EXPECT_EQ(row(kFirstScreenRow + 11, 0, 8), " 50 R051");
}

TEST_F(ScrollTableTest, F6InsertsAnEmptyRowAndDropsTheLast) {
  TextTable middle(100, 3, 16);
  run(middle, concat(repeat(kDown, 49), {kF6}));
  EXPECT_EQ(middle.texts[48], "R049");
  EXPECT_EQ(middle.texts[49], "    ");
  EXPECT_EQ(middle.texts[50], "R050");
  EXPECT_EQ(middle.texts[99], "R099");  // the former row 100 is gone
  EXPECT_EQ(middle.copies, 50);
  EXPECT_EQ(middle.count("nach"), 2);
  EXPECT_EQ(row(kFirstScreenRow + 11, 0, 8), " 50     ");
  EXPECT_EQ(row(kFirstScreenRow + 12, 0, 8), " 51 R050");

  TextTable last(100, 3, 16);
  run(last, concat(repeat(kDown, 99), {kF6}));
  EXPECT_EQ(last.texts[99], "    ");
  EXPECT_EQ(last.texts[98], "R099");
  EXPECT_EQ(last.copies, 0);
}

// Tables shorter than their window, and windows too small for a quarter: the cursor never
// leaves the window and no row beyond the table is drawn (TextTable fails otherwise).
TEST_F(ScrollTableTest, SmallTablesAndWindowsKeepTheCursorInside) {
  TextTable short_table(5, 2, 16);
  run(short_table, {kPgDn});
  EXPECT_EQ(short_table.position(), (TextTable::Position{1, 5, 5, 1}));
  TextTable short_up(5, 2, 16);
  run(short_up, {kDown, kDown, kPgUp});
  EXPECT_EQ(short_up.position(), (TextTable::Position{1, 1, 1, 1}));

  TextTable narrow(10, 2, 3);
  run(narrow, concat(repeat(kDown, 9), repeat(kUp, 9)));
  EXPECT_EQ(narrow.position(), (TextTable::Position{1, 1, 1, 1}));
  TextTable narrow_pages(10, 2, 3);
  run(narrow_pages, {kPgDn, kPgDn, kPgDn, kPgDn, kUp, kUp, kUp, kUp, kPgUp});
  EXPECT_EQ(narrow_pages.position().row, narrow_pages.position().top + narrow_pages.position().screen_row - 1);

  TextTable one(1, 1, 1);
  run(one, {kDown, kPgDn, kEnter, kShiftTab, kF5, kF6, kPgUp});
  EXPECT_EQ(one.position(), (TextTable::Position{1, 1, 1, 1}));
}

}  // namespace

namespace {

using ScrolledModuleTest = runtime::testing::RuntimeTest;

// SCROLLED has no start work: it shows in the diagnostic listing and adds no procedure.
TEST_F(ScrolledModuleTest, RegistersOnlyItsBanner) {
  runtime::ctx().rt.diagnostic_mode = true;
  runtime::SET_CURSOR(3, 0);
  const std::size_t before = runtime::ctx().rt.module_table.size();
  masks::SCROLLED_INIT();
  EXPECT_EQ(runtime::ctx().rt.module_table.size(), before);
  EXPECT_EQ(row(3, 0, 44), "USE MODUL:SCROLLED Version 2.20 vom 04.07.93");
}

}  // namespace
