// Entry, change and deletion of articles: the number checks, ESC at their messages, and
// the index following a changed number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/articles/articles.h"
#include "app/articles/articles_testing.h"
#include "platform/cp437.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

const std::string kEnter = "\r", kEsc = "\x1b", kClear = "\x19";  // Ctrl-Y empties a field

class RecordsTest : public ArticleTest {
 protected:
  void SetUp() override {
    ArticleTest::SetUp();
    add({.nr = "A1", .group = 1, .text = {"Schraube"}, .netto = "1.50", .stock = "10"});
    add({.nr = "C3", .group = 2, .text = {"Scheibe"}, .netto = "0.05"});
  }
  void type(std::string_view text) { console.type_text(text); }
};

TEST_F(RecordsTest, EntryLeftWithEscAddsTheArticle) {
  // Number, group, first text line; ESC leaves the mask and the article is added.
  type("B2");
  console.type({kEnter});
  type("7");
  console.type({kEnter});
  type("Mutter");
  console.type({kEsc});
  enter_article();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"A1    ", "B2    ", "C3    "}));
  EXPECT_EQ(stored("B2", "ar_typ"), " 7");
  EXPECT_EQ(stored("B2", "ar_bez", 1), "Mutter" + std::string(29, ' '));
  EXPECT_TRUE(seen("Artikel eingeben:"));
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(RecordsTest, EntryStartsFromClearedFields) {
  ASSERT_TRUE(FIND_ARTICLE("A1"));
  type("B2");
  console.type({kEsc});
  enter_article();
  EXPECT_EQ(stored("B2", "ar_bez", 1), std::string(35, ' '));
  EXPECT_EQ(stored("B2", "ar_netto"), std::string(9, ' '));
}

TEST_F(RecordsTest, EntryRefusesExistingAndBlankNumbers) {
  struct Case {
    const char* name;
    std::string number;
    std::string_view message;
    bool correct;  // ENTER at the message and a new number; else ESC
  };
  const Case cases[] = {
      {"ExistingThenEsc", "A1", "existiert bereits!", false},
      {"BlankThenEsc", "", "erhalten!", false},
      {"ExistingThenCorrected", "C3", "existiert bereits!", true},
      {"BlankThenCorrected", "", "erhalten!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.number);
    console.type({kEnter, kEnter});
    type("Neu");
    console.type({kEsc});
    if (c.correct) {
      // Back in the mask with the values kept: a new number, then ESC again.
      console.type({kEnter, kClear});
      type("N" + std::to_string(numbers().size()));
      console.type({kEsc});
    } else {
      console.type({kEsc});
    }
    const std::vector<std::string> before = numbers();
    enter_article();
    ASSERT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen(c.message));
    const std::vector<std::string> after = numbers();
    EXPECT_EQ(after.size(), before.size() + (c.correct ? 1 : 0));
    // The existing article is left as it was.
    EXPECT_EQ(stored("A1", "ar_bez", 1).substr(0, 8), "Schraube");
    EXPECT_EQ(stored("C3", "ar_bez", 1).substr(0, 8), "Scheibe ");
    if (c.correct) {
      const std::string added = "N" + std::to_string(before.size());
      EXPECT_EQ(stored(added, "ar_bez", 1).substr(0, 4), "Neu ");
    }
  }
}

TEST_F(RecordsTest, ChangeWithTheSameNumberRewritesAtOnce) {
  choose("A1");
  console.type({kEnter, kEnter, kClear});  // number, group, then the first text line
  type("Holzschraube");
  console.type({kEsc});
  change_article();
  EXPECT_EQ(stored("A1", "ar_bez", 1).substr(0, 13), "Holzschraube ");
  EXPECT_EQ(stored("A1", "ar_bestand"), "    10.00");
  EXPECT_FALSE(seen("existiert bereits"));
  EXPECT_TRUE(seen("Artikel ändern:"_cp));
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(RecordsTest, ChangedNumberMovesTheArticleInTheIndex) {
  choose("A1");
  console.type({kClear});
  type("Z9");
  console.type({kEsc});
  change_article();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"C3    ", "Z9    "}));
  EXPECT_EQ(stored("Z9", "ar_bez", 1).substr(0, 8), "Schraube");
  EXPECT_EQ(stored("A1", "ar_nr"), "<missing>");
  EXPECT_FALSE(seen("existiert bereits"));
}

TEST_F(RecordsTest, ChangeToAnotherArticlesOrABlankNumberIsRefused) {
  struct Case {
    const char* name;
    std::string number;
    std::string_view message;
  };
  const Case cases[] = {{"Existing", "C3", "existiert bereits!"}, {"Blank", "", "haben!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose("A1");
    console.type({kClear});
    type(c.number);
    console.type({kEnter, kEnter, kClear});
    type("Anders");
    console.type({kEsc, kEsc});  // leave the mask, then drop the change at the message
    change_article();
    ASSERT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(seen(c.message));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"A1    ", "C3    "}));
    EXPECT_EQ(stored("A1", "ar_bez", 1).substr(0, 8), "Schraube");
    EXPECT_EQ(stored("C3", "ar_bez", 1).substr(0, 8), "Scheibe ");
  }
}

TEST_F(RecordsTest, RefusedChangeCanBeCorrected) {
  choose("A1");
  console.type({kClear});
  type("C3");
  console.type({kEsc, kEnter});  // the message, then back in the mask
  console.type({kClear});
  type("B5");
  console.type({kEsc});
  change_article();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B5    ", "C3    "}));
  EXPECT_EQ(stored("C3", "ar_bez", 1).substr(0, 8), "Scheibe ");
}

TEST_F(RecordsTest, DeleteAsksAndDeletesOnlyOnYes) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> left;
    bool asked;
  };
  const Case cases[] = {
      {"EscInTheSearch", {kEsc}, {"A1    ", "C3    "}, false},
      {"EscInTheRecordBox", {"C", kEnter, kEsc}, {"A1    ", "C3    "}, false},
      {"No", {"C", kEnter, kEnter, "n"}, {"A1    ", "C3    "}, true},
      {"EscAtTheQuestion", {"C", kEnter, kEnter, kEsc}, {"A1    ", "C3    "}, true},
      {"Yes", {"C", kEnter, kEnter, "j"}, {"A1    "}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The article read last must not be the one deleted after ESC in the selection.
    ASSERT_TRUE(FIND_ARTICLE("A1"));
    for (const auto& k : c.keys) console.type_key(k);
    const std::size_t waits_before = console.images_at_waits().size();
    delete_article();
    ASSERT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(numbers(), c.left);
    bool asked = false;
    for (std::size_t i = waits_before; i < console.images_at_waits().size(); ++i)
      asked = asked || app::testing::image_text(console.images_at_waits()[i])
                               .find("Diesen Artikel wirklich l"_cp) != std::string::npos;
    EXPECT_EQ(asked, c.asked);
    if (c.left.size() == 1) add({.nr = "C3", .group = 2, .text = {"Scheibe"}, .netto = "0.05"});
  }
}

}  // namespace
}  // namespace app::articles
