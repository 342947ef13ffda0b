// Choosing, loading, saving and deleting the texts of "2_TEXT.DAT".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mailing/mailing_testing.h"
#include "platform/cp437.h"
#include "recfiles/net_io.h"

namespace app::mailing {
namespace {

using app::testing::file_bytes;
using app::testing::image_text;
using testing::kEnter;
using testing::kEsc;
using testing::pad;

class StoredTextTest : public testing::MailingTest {
 protected:
  // Every screen the user was asked a key at, as text.
  std::vector<std::string> screens() const {
    std::vector<std::string> s;
    for (const auto& image : console.images_at_waits()) s.push_back(image_text(image));
    return s;
  }
  bool some_screen_shows(std::string_view text) const {
    for (const std::string& s : screens())
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // Fills the working text with values of its own under a name.
  static void fill_working_text(const std::string& name) {
    WorkingText& t = working_text();
    t.name = pad(name, kNameWidth);
    t.date = "24.12.26";
    t.subject = pad("neuer Betreff", kSubjectWidth);
    t.comment = pad("neuer Kommentar", kCommentWidth);
    for (int k = 1; k <= kStoredLines; ++k)
      t.lines[static_cast<std::size_t>(k - 1)] = pad("neu " + std::to_string(k), kLineWidth);
  }
  static int stored_count() {
    recfiles::XSAM& file = xsam_file(kTextFile);
    int n = 0;
    for (file.FIRST(1); file.error_code() == 0; file.PLUS()) ++n;
    return n;
  }
  // The te_ fields as one text, for comparing whole records.
  static std::string fields() {
    std::string s = vars::V_GET("te_name", 1) + "|" + vars::V_GET("te_vom", 1) + "|" +
                    vars::V_GET("te_betreff", 1) + "|" + vars::V_GET("te_kommentar", 1);
    for (int k = 1; k <= kStoredLines; ++k) s += "|" + vars::V_GET("te_text", k);
    return s;
  }
};

TEST_F(StoredTextTest, LoadShowsThePickMasksAndCopiesTheWholeRecord) {
  store_text("ANGEBOT");
  store_text("BRIEF");
  choose("BRIEF");
  load_text();
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_GE(console.images_at_waits().size(), 2u);
  const std::string search = screens().front();
  EXPECT_NE(search.find("Text laden:"), std::string::npos);
  EXPECT_NE(search.find(" Textname: "), std::string::npos);
  const std::string box = screens().back();
  EXPECT_NE(box.find(" Text BRIEF    vom 01.02.93 "), std::string::npos) << box;
  EXPECT_NE(box.find(" " + pad("BRIEF subject", 40) + " "), std::string::npos);
  EXPECT_NE(box.find(" " + pad("BRIEF comment", 40) + " "), std::string::npos);

  const WorkingText& t = working_text();
  EXPECT_EQ(t.name, "BRIEF   ");
  EXPECT_EQ(t.date, "01.02.93");
  EXPECT_EQ(t.subject, pad("BRIEF subject", kSubjectWidth));
  EXPECT_EQ(t.comment, pad("BRIEF comment", kCommentWidth));
  for (int k = 1; k <= kStoredLines; ++k)
    EXPECT_EQ(t.lines[static_cast<std::size_t>(k - 1)], pad("BRIEF line " + std::to_string(k), kLineWidth));
}

TEST_F(StoredTextTest, EscInTheSelectionKeepsTheWorkingText) {
  store_text("BRIEF");
  fill_working_text("MEINS");
  const WorkingText before = working_text();
  console.type({kEsc});
  load_text();
  EXPECT_EQ(working_text().name, before.name);
  EXPECT_EQ(working_text().lines, before.lines);
}

TEST_F(StoredTextTest, ATextWithoutANameIsNotSaved) {
  working_text().lines[0] = pad("Inhalt", kLineWidth);
  console.type({" "});
  save_text();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(some_screen_shows("Der Text muß einen Namen"_cp));
  EXPECT_TRUE(some_screen_shows("Nicht gespeichert."));
  EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoredTextTest, LinesBeyondTheEditorSurviveLoadAndSave) {
  store_text("ALT");
  choose("ALT");
  load_text();
  working_text().name = "NEU     ";
  working_text().lines[0] = pad("geaendert", kLineWidth);
  save_text();
  EXPECT_EQ(console.keys_left(), 0u) << "a new name asks nothing";
  ASSERT_TRUE(stored("NEU"));
  EXPECT_EQ(vars::V_GET("te_vom", 1), "01.02.93");
  EXPECT_EQ(vars::V_GET("te_betreff", 1), pad("ALT subject", 40));
  EXPECT_EQ(vars::V_GET("te_kommentar", 1), pad("ALT comment", 40));
  EXPECT_EQ(vars::V_GET("te_text", 1), pad("geaendert", 64));
  for (int k = 2; k <= kStoredLines; ++k)
    EXPECT_EQ(vars::V_GET("te_text", k), pad("ALT line " + std::to_string(k), 64)) << k;
  EXPECT_EQ(stored_count(), 2);
}

struct OverwriteCase {
  const char* name;
  std::string answer;
  bool replaced;
  friend void PrintTo(const OverwriteCase& c, std::ostream* out) { *out << c.name; }
};

class OverwriteTest : public StoredTextTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteTest, AsksAndReplacesOnlyOnYes) {
  const OverwriteCase& c = GetParam();
  store_text("BRIEF");
  store_text("CHEF");
  ASSERT_TRUE(stored("BRIEF"));
  const std::string old_record = fields();
  xsam_file(kTextFile).FLUSH();
  const std::string before = file_bytes("2_TEXT.DAT");

  fill_working_text("BRIEF");
  console.type({c.answer});
  save_text();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::string question = screens().back();
  EXPECT_NE(question.find("Der Text BRIEF   "), std::string::npos) << question;
  EXPECT_NE(question.find("existiert schon."), std::string::npos);
  EXPECT_NE(question.find("Überschreiben (J/N)?"_cp), std::string::npos);

  EXPECT_EQ(stored_count(), 2);
  ASSERT_TRUE(stored("BRIEF"));
  if (c.replaced) {
    EXPECT_EQ(vars::V_GET("te_betreff", 1), pad("neuer Betreff", 40));
    EXPECT_EQ(vars::V_GET("te_text", 40), pad("neu 40", 64));
  } else {
    EXPECT_EQ(fields(), old_record);
    xsam_file(kTextFile).FLUSH();
    EXPECT_EQ(file_bytes("2_TEXT.DAT"), before) << "the file is byte for byte as it was";
  }
  ASSERT_TRUE(stored("CHEF"));
  EXPECT_EQ(vars::V_GET("te_betreff", 1), pad("CHEF subject", 40));
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteTest,
                         ::testing::Values(OverwriteCase{"No", "n", false},
                                           OverwriteCase{"CapitalNo", "N", false},
                                           OverwriteCase{"Esc", kEsc, false},
                                           OverwriteCase{"Yes", "j", true},
                                           OverwriteCase{"CapitalYes", "J", true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The disk fills up after a number of writes while a stored text is replaced.
class FailingReplacementTest : public StoredTextTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(FailingReplacementTest, TheStoredTextIsStillThereAndAFailureIsShown) {
  store_text("BRIEF");
  fill_working_text("BRIEF");
  recfiles::net_io_fail_writes_after(GetParam());
  console.type({"j", " "});  // the answer, and a key for an error box
  save_text();
  recfiles::net_io_clear_faults();
  const bool failed = console.keys_left() == 0;
  if (failed) {
    EXPECT_TRUE(some_screen_shows("Fehler")) << screens().back();
  }

  // The text is found under its name, in this run and in the next.
  ASSERT_TRUE(stored("BRIEF"));
  if (!failed) {
    EXPECT_EQ(vars::V_GET("te_text", 40), pad("neu 40", 64));
  }
  console.type({" ", " ", " ", " ", " ", " "});  // for reports while closing
  CLOSE_DATA_FILES();
  app::testing::OtherRun next;
  ASSERT_TRUE(SETUP_DATA_FILES());
  EXPECT_TRUE(stored("BRIEF"));
  EXPECT_EQ(stored_count(), 1);
  CLOSE_DATA_FILES();
}

INSTANTIATE_TEST_SUITE_P(WritesBeforeTheDiskIsFull, FailingReplacementTest,
                         ::testing::Range(0, 12));

struct DeleteCase {
  const char* name;
  bool choose;
  std::string answer;
  bool deleted;
  friend void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }
};

class TextDeleteTest : public StoredTextTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TextDeleteTest, DeletesOnlyAChosenTextOnYes) {
  const DeleteCase& c = GetParam();
  store_text("ANGEBOT");
  store_text("BRIEF");
  // The file stands on a text, as after a load or a save.
  ASSERT_TRUE(stored("ANGEBOT"));
  if (c.choose)
    choose("BRIEF");
  else
    console.type({kEsc});
  console.type({c.answer});
  delete_stored_text();
  if (c.choose) {
    EXPECT_EQ(console.keys_left(), 0u);
    const std::string box = screens().back();
    EXPECT_NE(box.find(" Text BRIEF    vom 01.02.93 "), std::string::npos) << box;
    EXPECT_NE(box.find(" Diesen Text wirklich löschen (J/N)? "_cp), std::string::npos);
  } else {
    EXPECT_EQ(console.keys_left(), 1u) << "no question after ESC";
  }
  EXPECT_EQ(stored("BRIEF"), !c.deleted);
  EXPECT_TRUE(stored("ANGEBOT")) << "the text read before the dialog stays";
  EXPECT_EQ(stored_count(), c.deleted ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextDeleteTest,
                         ::testing::Values(DeleteCase{"ChosenYes", true, "j", true},
                                           DeleteCase{"ChosenNo", true, "n", false},
                                           DeleteCase{"ChosenEsc", true, kEsc, false},
                                           DeleteCase{"EscInTheSelection", false, "j", false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace app::mailing
