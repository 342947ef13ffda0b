// Editing a mask through the headless console: the key table, the field choice by line
// and column, leaving on the page keys, the hooks an application mask replaces, and the
// errors of the edit loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "runtime/keys.h"
#include "runtime/line_editor.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace masks {
namespace {

using testing::MaskTest;
namespace key = runtime::key;

const std::string kEnter = "\r", kTab = "\t", kEsc = "\x1b";
const std::string kShiftTab = key::extended(key::kShiftTab), kUp = key::extended(key::kUp),
                  kDown = key::extended(key::kDown), kLeft = key::extended(key::kLeft),
                  kPgUp = key::extended(key::kPgUp), kPgDn = key::extended(key::kPgDn),
                  kF5 = key::extended(key::kF5);

// The editable fields whose variables no longer hold their empty value, as "name[i]".
std::vector<std::string> changed_fields(const MASKE& m) {
  std::vector<std::string> changed;
  for (int i = 1; i <= m.field_count; ++i) {
    const MaskField& f = m.fields[static_cast<std::size_t>(i)];
    const vars::Descriptor& d = vars::descriptor(f.variable);
    if (f.editable && vars::VD_GET(d, f.element) != vars::VD_EMPTY(d))
      changed.push_back(d.name() + "[" + std::to_string(f.element) + "]");
  }
  return changed;
}

// Two editable fields on line 3 at columns 5 and 30, one on line 4 at column 12.
const std::vector<std::string> kGrid = {"", "", "    |a]" + std::string(20, ' ') + "|b]",
                                        std::string(11, ' ') + "|c]"};
const std::vector<std::string> kDunning = {
    " Mahnstufe>|ma_stat]<    Ku-ID: |@ma_kuid] ",
    " Mahndaten>|ma_dat[1]<>|ma_dat[2]<>|ma_dat[3]<>|ma_dat[4]< "};
const std::vector<std::string> kGap = {">|a]<", " |@b]", " |@c]", "   >|d]<"};
const std::vector<std::string> kRow = {">|a]< |@b] >|c]< >|d]<"};
// Columns 2, 9, 16 above column 8; and column 15 above columns 2 and 9.
const std::vector<std::string> kThree = {">|a]< >|b]< >|c]<", "      >|d]<"};
const std::vector<std::string> kLeaning = {"             >|a]<", ">|b]< >|c]<"};
const std::vector<std::string> kSingle = {" |@ku_nr] >|a]< |@text]", " |@b]"};

struct NavigationCase {
  const char* name;
  std::string title;
  std::vector<std::string> body;
  int start;                      // field number, 0 = the first editable
  std::vector<std::string> keys;  // moves before the marker is typed
  std::string lands_on;
};

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class Navigation : public MaskTest, public ::testing::WithParamInterface<NavigationCase> {};

// Moves with the keys, types a marker into the field reached and leaves with ESC: the
// marker shows where the cursor went.
TEST_P(Navigation, FieldReached) {
  const NavigationCase& c = GetParam();
  MASKE m(25, 100);
  build(m, 0, 0, c.title, c.body);
  ASSERT_EQ(m.status, 0) << m.error_text;
  for (const auto& k : c.keys) console.type_key(k);
  console.type({"1", kEsc});
  MASKE_EDIT(m, c.start);
  EXPECT_EQ(m.status, 27);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(changed_fields(m), std::vector<std::string>{c.lands_on});
}

INSTANTIATE_TEST_SUITE_P(
    MaskEdit, Navigation,
    ::testing::Values(
        NavigationCase{"StartsOnFirstEditable", "T", kRow, 0, {}, "a[0]"},
        NavigationCase{"StartsOnGivenField", "T", kRow, 3, {}, "c[0]"},
        NavigationCase{"DownFromColumn5", "Raster", kGrid, 1, {kDown}, "c[0]"},
        NavigationCase{"DownFromColumn30TakesLargestColumn", "Raster", kGrid, 2, {kDown}, "c[0]"},
        NavigationCase{"UpTakesFirstAtOrRight", "Raster", kGrid, 3, {kUp}, "b[0]"},
        NavigationCase{"UpPicksFirstAtOrRightNotLargest", "T", kThree, 4, {kUp}, "b[0]"},
        NavigationCase{"DownPicksLargestWhenNoneAtOrRight", "T", kLeaning, 1, {kDown}, "c[0]"},
        NavigationCase{"UpOnFirstLineStays", "Raster", kGrid, 2, {kUp}, "b[0]"},
        NavigationCase{"DownOnLastLineStays", "Raster", kGrid, 3, {kDown}, "c[0]"},
        NavigationCase{"DunningDownSkipsDisplayOnly", " Mahnung ", kDunning, 1, {kDown}, "ma_dat[1]"},
        NavigationCase{"DunningUpFromThirdDate", " Mahnung ", kDunning, 5, {kUp}, "ma_stat[0]"},
        NavigationCase{"DownSkipsLinesWithoutEditable", "T", kGap, 1, {kDown}, "d[0]"},
        NavigationCase{"UpSkipsLinesWithoutEditable", "T", kGap, 4, {kUp}, "a[0]"},
        // The title field moved 11 columns right with the title, so Down lands on c, not a.
        NavigationCase{"DownFromTitleUsesCentredColumn", ">|e]<", kRow, 0, {kDown}, "c[0]"},
        NavigationCase{"UpReachesTheTitle", ">|e]<", kRow, 2, {kUp}, "e[0]"},
        NavigationCase{"TabJumpsOverDisplayOnly", "T", kRow, 1, {kTab}, "c[0]"},
        NavigationCase{"EnterMovesToNextEditable", "T", kRow, 1, {kEnter, kEnter}, "d[0]"},
        NavigationCase{"ShiftTabJumpsBack", "T", kRow, 3, {kShiftTab}, "a[0]"},
        NavigationCase{"LeftInFirstColumnIsShiftTab", "T", kRow, 3, {kLeft}, "a[0]"},
        NavigationCase{"ShiftTabOnFirstStays", "T", kRow, 1, {kShiftTab}, "a[0]"},
        NavigationCase{"TabOnLastStays", "T", kRow, 4, {kTab}, "d[0]"},
        NavigationCase{"PgDnGoesToLastEditable", "T", kRow, 1, {kPgDn}, "d[0]"},
        NavigationCase{"PgUpGoesToFirstEditable", "T", kRow, 4, {kPgUp}, "a[0]"},
        NavigationCase{"OtherLeavingKeyStays", "T", kRow, 3, {kF5}, "c[0]"},
        NavigationCase{"SingleFieldKeepsIt", "T", kSingle, 0, {kTab, kShiftTab, kUp, kDown, kPgUp, kPgDn},
                       "a[0]"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(MaskTest, EnterOnTheLastEditableFieldCompletesTheMask) {
  MASKE m(25, 100);
  build(m, 0, 0, "T", kRow);
  console.type({"x", kEnter, kEnter, "y", kEnter});
  MASKE_EDIT(m, 0);
  EXPECT_EQ(m.status, 13);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(vars::V_GET("a", 0), "x    ");
  EXPECT_EQ(vars::V_GET("d", 0), "y    ");

  build(m, 0, 0, "T", kSingle);
  console.type({kEnter});
  MASKE_EDIT(m, 0);
  EXPECT_EQ(m.status, 13);
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(MaskTest, PageKeysLeaveOnlyWhenAsked) {
  struct Case {
    bool leave_up, leave_down;
    std::string key;
    int status;
  };
  const Case cases[] = {{false, true, kPgDn, 81}, {true, false, kPgUp, 73}, {true, true, kPgDn, 81}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    MASKE m(25, 100);
    build(m, 0, 0, "T", kRow);
    m.leave_on_pgup = c.leave_up;
    m.leave_on_pgdn = c.leave_down;
    console.type({c.key});
    MASKE_EDIT(m, 3);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(console.keys_left(), 0u);
  }
}

TEST_F(MaskTest, EditErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> body;
    int start;
    int status;
    std::string detail;
  };
  const Case cases[] = {
      {"DisplayOnlyMask", {" Kunde: |@ku_name]", " |@ku_nr]"}, 0, kNoEditableField, ""},
      {"TextOnlyMask", {"nur Text"}, 0, kNoEditableField, ""},
      {"StartBeyondFields", kRow, 5, kBadFieldNumber, "5"},
      {"StartNegative", kRow, -1, kBadFieldNumber, "-1"},
      {"StartOnDisplayOnly", kRow, 2, kNotEditable, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    build(m, 0, 0, "T", c.body);
    MASKE_EDIT(m, c.start);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.error_text, c.detail);
    EXPECT_TRUE(console.images_at_waits().empty()) << "no key was asked for";
  }
}

TEST_F(MaskTest, EditOfAMaskThatDoesNotFitDrawsNothing) {
  MASKE m(25, 100);
  build(m, 0, 0, "T", {">|a]<" + std::string(80, '-')});
  runtime::CLEAR_SCREEN();
  MASKE_EDIT(m, 0);
  EXPECT_EQ(m.status, kTooWide);
  EXPECT_EQ(runtime::row_text(12), std::string(80, ' '));
}

TEST_F(MaskTest, FieldsAreEditedInTheirOwnRolesAndTheRolesAreRestored) {
  MASKE m(25, 100);
  build(m, 10, 5, "T", {" Nr: |*2,3,12]>|a]< >|b]<"});
  runtime::SET_EDIT_ROLES(20, 21, 22);
  console.type({"Q", kEsc});
  MASKE_EDIT(m, 0);
  ASSERT_EQ(m.status, 27);
  // At the wait for the ESC key: field a at row 6, column 10 + 7 - 1 in role 2, the
  // editing position (now 2) in role 3.
  const auto& seen = console.images_at_waits().back();
  auto attr = [&](int r, int c) { return seen[static_cast<std::size_t>(2 * (r * 80 + c) + 1)]; };
  EXPECT_EQ(row_seen(6, 16, 5), "Q    ");
  EXPECT_EQ(attr(6, 17), attribute_of(3));
  for (int c : {16, 18, 19, 20}) EXPECT_EQ(attr(6, c), attribute_of(2)) << c;
  // After editing: the field in its third role, and the runtime's edit roles back.
  for (int c = 16; c < 21; ++c) EXPECT_EQ(runtime::cell_attr(6, c), attribute_of(12)) << c;
  const auto& rt = runtime::ctx().rt;
  EXPECT_EQ(rt.edit_field_role, 14);
  EXPECT_EQ(rt.edit_cursor_role, 15);
  EXPECT_EQ(rt.edit_after_role, 9);
}

// An article mask whose number field fills the display-only text behind it.
class ArticleMask : public MASKE {
 public:
  ArticleMask(int mask_lines, int mask_fields, int request)
      : MASKE(mask_lines, mask_fields), request_(request) {}

  bool NACH_FELD() override {
    ++after_field;
    if (fields[static_cast<std::size_t>(current_field)].variable == vars::V_FIND("nr")) {
      vars::V_SET("text", 0, "Artikel " + runtime::TRIM(vars::V_GET("nr", 0)));
      redraw_request = request_;
    }
    return MASKE::NACH_FELD();
  }
  void EDIT_ENDE() override { ++ended; }

  int after_field = 0;
  int ended = 0;

 private:
  int request_;
};

TEST_F(MaskTest, ReplacedNachFeldRedrawsWhatItRequests) {
  struct Case {
    int request;
    std::string text_seen;  // the display-only field while the next field is edited
  };
  const Case cases[] = {{kRedrawNone, std::string(12, ' ')},
                        {kRedrawField, std::string(12, ' ')},
                        {kRedrawFields, "Artikel 7   "},
                        {kRedrawAll, "Artikel 7   "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    vars::V_CLEAR("text");
    auto m = MASKE_NEU<ArticleMask>(25, 25, c.request);
    build(*m, 0, 0, " Artikel ", {" Nr >|nr]< :|@text] ", " Menge >|a]< "});
    ASSERT_EQ(m->status, 0);
    console.type({"7", kEnter, kEnter});
    MASKE_EDIT(*m, 0);
    EXPECT_EQ(m->status, 13);
    EXPECT_EQ(m->after_field, 2);
    EXPECT_EQ(m->ended, 1);
    const MaskField& text = m->fields[2];
    EXPECT_EQ(row_seen(m->field_screen_row(text), m->field_screen_column(text), 12), c.text_seen);
    EXPECT_EQ(row_seen(m->field_screen_row(m->fields[1]), m->field_screen_column(m->fields[1]), 3), "  7");
  }
}

// A mask that sends every field edit to a fixed next field.
class JumpMask : public MASKE {
 public:
  JumpMask(int mask_lines, int mask_fields, int target) : MASKE(mask_lines, mask_fields), target_(target) {}
  bool NACH_FELD() override {
    next_field = target_;
    return MASKE::NACH_FELD();
  }
  void EDIT_ENDE() override { ++ended; }
  int ended = 0;

 private:
  int target_;
};

TEST_F(MaskTest, NextFieldSetByTheApplication) {
  {
    auto m = MASKE_NEU<JumpMask>(25, 25, 4);
    build(*m, 0, 0, "T", kRow);
    console.type({kEnter, "1", kEnter, kEsc});  // Enter on d would complete the mask
    MASKE_EDIT(*m, 1);
    EXPECT_EQ(m->status, 27);
    EXPECT_EQ(changed_fields(*m), std::vector<std::string>{"d[0]"});
  }
  struct Case {
    int target, status;
    std::string detail;
  };
  for (const auto& c : {Case{5, kBadFieldNumber, "5"}, Case{-3, kBadFieldNumber, "-3"},
                        Case{2, kNotEditable, "2"}}) {
    SCOPED_TRACE(c.target);
    auto m = MASKE_NEU<JumpMask>(25, 25, c.target);
    build(*m, 0, 0, "T", kRow);
    console.type({kTab});
    MASKE_EDIT(*m, 1);
    EXPECT_EQ(m->status, c.status);
    EXPECT_EQ(m->error_text, c.detail);
    EXPECT_EQ(m->ended, 1) << "the end of editing is still announced";
    EXPECT_EQ(console.keys_left(), 0u);
  }
}

TEST_F(MaskTest, EscLeavesAtOnceFromAnyField) {
  auto m = MASKE_NEU<ArticleMask>(25, 25, kRedrawNone);
  build(*m, 0, 0, "T", kGrid);
  console.type({kDown, kEsc});
  MASKE_EDIT(*m, 1);
  EXPECT_EQ(m->status, 27);
  EXPECT_EQ(m->after_field, 2);
  EXPECT_EQ(m->ended, 1);
}

}  // namespace
}  // namespace masks
