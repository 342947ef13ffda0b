// The mask language: fields, colour changes, edit roles, the error codes of a line, and
// how MASKE_ZEILE and MASKE_TEXT build a mask.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "runtime/long_text.h"
#include "vars/vars.h"
#include "tests/support/text_columns.h"

namespace masks {
namespace {

using testing::MaskTest;

std::string esc(int role) { return std::string{kColourEscape, static_cast<char>(role)}; }
using test_text::blanks;

struct ExpectedField {
  bool editable;
  const char* variable;
  int element, width, column;
};

struct LineCase {
  const char* name;
  std::string line;
  std::string text;  // the stored line text
  int visible_width;
  std::vector<ExpectedField> fields;
};

TEST_F(MaskTest, ParsedLines) {
  const LineCase cases[] = {
      {"PlainText", " Name ] ok ", " Name ] ok ", 11, {}},
      {"EditableField", " Nr >|ku_nr]< ", " Nr >" + blanks(5) + "< ", 12, {{true, "ku_nr", 0, 0, 6}}},
      {"IndexedField", "|ku_adr[3]", blanks(40), 40, {{true, "ku_adr", 3, 0, 1}}},
      {"IndexZeroIsTheWholeVariable", "|ku_adr[0]", blanks(40), 40, {{true, "ku_adr", 0, 0, 1}}},
      {"IndexWithBlank", "|ku_adr[ 6]", blanks(40), 40, {{true, "ku_adr", 6, 0, 1}}},
      {"DisplayOnly", ":|@ma_kuid]", ":" + blanks(6), 7, {{false, "ma_kuid", 0, 0, 2}}},
      {"DisplayOnlyWiderThanVariable", "|@20,ma_kuid]!", blanks(20) + "!", 21,
       {{false, "ma_kuid", 0, 20, 1}}},
      {"DisplayOnlyCut", "|@3,ku_adr[2]]", blanks(3) + "]", 4, {{false, "ku_adr", 2, 3, 1}}},
      {"DisplayOnlyWidthZero", "|@0,ma_kuid]", blanks(6), 6, {{false, "ma_kuid", 0, 0, 1}}},
      {"ColourChangesAddNoWidth", " [|#10]POS1|#7]] Erster", " [" + esc(10) + "POS1" + esc(7) + "] Erster",
       14, {}},
      {"ColourBeforeField", "|#12]>|ma_stat]<", esc(12) + "> <", 3, {{true, "ma_stat", 0, 0, 2}}},
      {"EditRolesShowNothing", "x|*1,2,3]y", "xy", 2, {}},
      {"FieldsLeftToRight", "|ma_dat[1]|@ma_kuid]|ma_dat[4]", blanks(22), 22,
       {{true, "ma_dat", 1, 0, 1}, {false, "ma_kuid", 0, 0, 9}, {true, "ma_dat", 4, 0, 15}}},
      {"LongLineKeptTo120", std::string(130, 'x'), std::string(120, 'x'), 130, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    MASKE_BEGINN(m, 0, 0, "T");
    MASKE_ZEILE(m, c.line);
    ASSERT_EQ(m.status, 0) << m.error_text;
    ASSERT_EQ(m.line_count, 1);
    EXPECT_EQ(m.lines[1].text, c.text);
    EXPECT_EQ(m.lines[1].visible_width, c.visible_width);
    ASSERT_EQ(m.field_count, static_cast<int>(c.fields.size()));
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const ExpectedField& e = c.fields[i];
      const MaskField& f = m.fields[i + 1];
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(f.editable, e.editable);
      EXPECT_EQ(f.variable, vars::V_FIND(e.variable));
      EXPECT_EQ(f.element, e.element);
      EXPECT_EQ(f.width, e.width);
      EXPECT_EQ(f.column, e.column);
      EXPECT_EQ(f.line, 1);
    }
  }
}

struct ErrorCase {
  const char* name;
  std::string line;
  int status;
  std::string detail;
};

TEST_F(MaskTest, LineErrorsAreReportedAndTheLineIsNotKept) {
  const ErrorCase cases[] = {
      {"SequenceWithoutEnd", "Name: |ku_name mit sehr langem Rest", kBadSequence, "|ku_name mit sehr la"},
      {"SequenceWithoutEndShort", "ab|ku", kBadSequence, "|ku"},
      {"ColourAboveRange", "|#65]x", kBadColour, "65"},
      {"ColourNegative", "|#-1]x", kBadColour, "-1"},
      {"ColourNotANumber", "|#rot]x", kBadColour, "rot"},
      {"ColourMissing", "|#]x", kBadColour, ""},
      {"EditRolesTwoNumbers", "|*14,15]", kBadEditColours, "15"},
      {"EditRolesNotANumber", "|*14,x,9]", kBadEditColours, "x,9"},
      {"EditRolesFourNumbers", "|*1,2,3,4]", kBadEditColours, "3,4"},
      {"UnknownName", ">|ku_nix]<", kUnknownVariable, "ku_nix"},
      {"NameCaseMatters", ">|KU_NAME]<", kUnknownVariable, "KU_NAME"},
      {"EmptySequence", "|]", kUnknownVariable, ""},
      {"IndexNegative", "|ku_adr[-1]", kBadIndex, "-1"},
      {"IndexNotANumber", "|ku_adr[x]", kBadIndex, "x"},
      {"IndexTextKeptTo10", "|ku_adr[12345678901234]", kBadIndex, "1234567890"},
      {"IndexCheckedBeforeName", "|ku_nix[-1]", kBadIndex, "-1"},
      {"IndexBeyondCount", "|ku_adr[7]", kIndexOutOfRange, "ku_adr:7"},
      {"IndexOnSingleElement", "|@ku_name[2]", kIndexOutOfRange, "ku_name:2"},
      {"WidthNotANumber", "|@x,ku_name]", kBadWidth, "x,ku_name"},
      {"DisplayOnlyUnknown", "|@5,ku_nix]", kUnknownVariable, "ku_nix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    build(m, 0, 0, "T", {"|#12]Vorher >|ku_such]<"});
    ASSERT_EQ(m.status, 0);
    // The failing line starts with a field, an edit-role and a colour change of its own.
    MASKE_ZEILE(m, "|*1,2,3]|#11]>|ku_nr]< " + c.line);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.error_text, c.detail);
    EXPECT_EQ(m.line_count, 1);
    EXPECT_EQ(m.field_count, 1);
    EXPECT_EQ(m.current_colour, 12);
    EXPECT_EQ(m.editor_colours, kDefaultEditColours);
    // The next line takes the place of the failed one.
    m.status = 0;
    MASKE_ZEILE(m, ">|ku_name]<");
    EXPECT_EQ(m.line_count, 2);
    EXPECT_EQ(m.lines[2].start_colour, 12);
    EXPECT_EQ(m.field_count, 2);
    EXPECT_EQ(m.fields[2].line, 2);
  }
}

TEST_F(MaskTest, ErrorDetailIsCutTo30Characters) {
  MASKE m(25, 100);
  build(m, 0, 0, "T", {"|" + std::string(35, 'v') + "]"});
  EXPECT_EQ(m.status, kUnknownVariable);
  EXPECT_EQ(m.error_text, std::string(30, 'v'));
}

TEST_F(MaskTest, ColourCarriesToTheNextBodyLineButNotFromTheTitle) {
  MASKE m(25, 100);
  build(m, 0, 0, "|#10]Titel", {"eins|#12]", "zwei|#3]drei", "vier"});
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(m.lines[0].start_colour, 8);
  EXPECT_EQ(m.lines[1].start_colour, 7);
  EXPECT_EQ(m.lines[2].start_colour, 12);
  EXPECT_EQ(m.lines[3].start_colour, 3);
}

TEST_F(MaskTest, EditRolesApplyToLaterFieldsUntilTheNextMask) {
  MASKE m(25, 100);
  build(m, 0, 0, ">|ku_such]<", {">|a]<|*1,2,3]>|b]<", ">|c]<|*4,5,6]", ">|d]<"});
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(m.fields[1].colours, (EditColours{14, 15, 9}));
  EXPECT_EQ(m.fields[2].colours, (EditColours{14, 15, 9}));
  EXPECT_EQ(m.fields[3].colours, (EditColours{1, 2, 3}));
  EXPECT_EQ(m.fields[4].colours, (EditColours{1, 2, 3}));
  EXPECT_EQ(m.fields[5].colours, (EditColours{4, 5, 6}));
  EXPECT_EQ(m.fields[1].line, 0);

  MASKE_BEGINN(m, 0, 0, "neu");
  MASKE_ZEILE(m, ">|a]<");
  EXPECT_EQ(m.field_count, 1);
  EXPECT_EQ(m.fields[1].colours, kDefaultEditColours);
}

TEST_F(MaskTest, BeginResetsTheMask) {
  MASKE m(25, 100);
  build(m, 30, 4, "alt", {">|a]<", ">|b]<"});
  m.leave_on_pgup = m.leave_on_pgdn = true;
  ASSERT_TRUE(layout(m));
  m.status = -5;
  MASKE_BEGINN(m, 0, 2, " Titel");
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.line_count, 0);
  EXPECT_EQ(m.field_count, 0);
  EXPECT_EQ(m.column, 0);
  EXPECT_EQ(m.row, 2);
  EXPECT_EQ(m.current_colour, 7);
  EXPECT_FALSE(m.laid_out);
  EXPECT_FALSE(m.leave_on_pgup);
  EXPECT_FALSE(m.leave_on_pgdn);
  EXPECT_EQ(m.lines[0].text, " Titel");
}

TEST_F(MaskTest, FailingTitleKeepsTheErrorAndNoFields) {
  MASKE m(25, 100);
  MASKE_BEGINN(m, 0, 0, ">|ku_nr]< |#99]");
  EXPECT_EQ(m.status, kBadColour);
  EXPECT_EQ(m.error_text, "99");
  EXPECT_EQ(m.field_count, 0);
  EXPECT_EQ(m.current_colour, 7);
}

TEST_F(MaskTest, CapacityLimits) {
  // Sizes outside the allowed ranges become the largest size.
  for (const auto& [lines, fields, want_lines, want_fields] :
       std::vector<std::array<int, 4>>{{10, 10, 10, 10}, {25, 200, 25, 200}, {9, 9, 25, 200},
                                       {26, 201, 25, 200}, {0, -1, 25, 200}}) {
    auto m = MASKE_NEU(lines, fields);
    EXPECT_EQ(m->max_lines, want_lines);
    EXPECT_EQ(m->max_fields, want_fields);
    EXPECT_EQ(m->lines.size(), static_cast<std::size_t>(want_lines + 1));
    EXPECT_EQ(m->fields.size(), static_cast<std::size_t>(want_fields + 1));
    MASKE_FREI(m);
    EXPECT_EQ(m, nullptr);
  }

  MASKE m(10, 10);
  MASKE_BEGINN(m, 0, 0, "T");
  for (int i = 1; i <= 10; ++i) MASKE_ZEILE(m, "line");
  ASSERT_EQ(m.status, 0);
  MASKE_ZEILE(m, "one too many");
  EXPECT_EQ(m.status, kTooManyLines);
  EXPECT_EQ(m.line_count, 10);

  MASKE_BEGINN(m, 0, 0, "T");
  MASKE_ZEILE(m, ">|a]<>|b]<>|c]<>|d]<>|e]<");
  MASKE_ZEILE(m, ">|a]<>|b]<>|c]<>|d]<>|e]<");
  ASSERT_EQ(m.field_count, 10);
  MASKE_ZEILE(m, "x|a]");
  EXPECT_EQ(m.status, kTooManyFields);
  EXPECT_EQ(m.field_count, 10);
  EXPECT_EQ(m.line_count, 2);
}

TEST_F(MaskTest, MaskTextCutsAtBackslashes) {
  struct Case {
    const char* name;
    std::string text;
    std::string title;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"SearchMask", "Kunde suchen:\\\\ Suchbegriff:>|ku_such]< \\\\", "Kunde suchen:",
       {"", " Suchbegriff:>" + blanks(20) + "< ", ""}},
      {"TrailingBackslashAddsNoLine", "T\\a\\b\\", "T", {"a", "b"}},
      {"NoTrailingBackslash", "T\\a\\b", "T", {"a", "b"}},
      {"TitleOnly", "T", "T", {}},
      {"Empty", "", "", {}},
      {"OnlyEmptyLines", "T\\\\\\", "T", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MASKE m(25, 100);
    MASKE_TEXT(m, 3, 4, c.text);
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(m.column, 3);
    EXPECT_EQ(m.row, 4);
    EXPECT_EQ(m.lines[0].text, c.title);
    ASSERT_EQ(m.line_count, static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m.lines[i + 1].text, c.lines[i]) << i;
  }
}

TEST_F(MaskTest, MaskTextStopsAtTheFirstFailingLine) {
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 0, "T\\>|a]<\\>|ku_adr[9]<\\>|b]<\\");
  EXPECT_EQ(m.status, kIndexOutOfRange);
  EXPECT_EQ(m.error_text, "ku_adr:9");
  EXPECT_EQ(m.line_count, 1);
  EXPECT_EQ(m.field_count, 1);
}

TEST_F(MaskTest, MaskTextFromALongText) {
  runtime::LongText& buffer = runtime::long_text_buffer(2);
  // Longer than a plain text: six address lines and a search field.
  std::string text = " Kunde: \\\\ |ku_such] \\\\";
  for (int i = 1; i <= 6; ++i) text += " |ku_adr[" + std::to_string(i) + "] \\";
  for (int i = 0; i < 3; ++i) text += std::string(78, '-') + "\\";
  ASSERT_GT(text.size(), 255u);
  runtime::LONG_TEXT_SET(buffer, text);
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 10, buffer);
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(m.line_count, 12);
  EXPECT_EQ(m.field_count, 7);
  EXPECT_EQ(m.fields[7].element, 6);
  EXPECT_EQ(m.fields[7].line, 9);
  EXPECT_EQ(m.lines[12].text, std::string(78, '-'));
}

}  // namespace
}  // namespace masks
