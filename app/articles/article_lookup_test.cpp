// Choosing an article, finding one by number and booking its stock.
#include <gtest/gtest.h>

#include "app/articles/articles.h"
#include "app/articles/articles_testing.h"
#include "recfiles/recfiles.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

const std::string kEnter = "\r", kEsc = "\x1b";

class LookupTest : public ArticleTest {
 protected:
  void SetUp() override {
    ArticleTest::SetUp();
    add({.nr = "A1", .group = 1, .text = {"Schraube"}, .netto = "1.50", .stock = "10"});
    add({.nr = "B22", .group = 2, .text = {"Mutter", "M8"}, .netto = "0.20", .stock = "2"});
    add({.nr = "C3", .group = 2, .text = {"Scheibe"}, .netto = "0.05"});
    file().CLEARVARS();
  }
};

TEST_F(LookupTest, PickArticleTakesTheRecordShownAfterTheSearchTerm) {
  // "B" positions on B22; Down shows C3; ENTER takes it.
  console.type({"B", kEnter, std::string("\0P", 2), kEnter});
  EXPECT_EQ(PICK_ARTICLE("Artikel suchen:"), 0);
  EXPECT_EQ(vars::V_GET("ar_nr", 0), "C3    ");
  EXPECT_EQ(vars::V_GET("ar_bez", 1).substr(0, 7), "Scheibe");
  // The search mask carried the caller's title.
  EXPECT_NE(app::testing::image_text(console.images_at_waits().front()).find("Artikel suchen:"),
            std::string::npos);
}

TEST_F(LookupTest, PickArticleEndsWithEscOrTheFileError) {
  console.type({kEsc});
  EXPECT_EQ(PICK_ARTICLE("x"), 27);
  // ESC in the record box, too, chooses nothing.
  console.type({kEnter, kEsc});
  EXPECT_EQ(PICK_ARTICLE("x"), 27);
  // The search starts from a cleared number, not from the article read last.
  ASSERT_TRUE(FIND_ARTICLE("C3"));
  console.type({kEnter, kEnter});
  EXPECT_EQ(PICK_ARTICLE("x"), 0);
  EXPECT_EQ(vars::V_GET("ar_nr", 0), "A1    ");
}

TEST_F(LookupTest, PickArticleOnAnEmptyFileReportsIt) {
  for (const char* nr : {"A1", "B22", "C3"}) {
    ASSERT_TRUE(FIND_ARTICLE(nr));
    file().DELREC();
  }
  console.type({kEnter, kEnter});  // the search, then the error box
  EXPECT_EQ(PICK_ARTICLE("x"), recfiles::xsam_error::kEmpty);
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(LookupTest, FindArticleMatchesTheWholeNumber) {
  struct Case {
    std::string number;
    bool found;
  };
  const Case cases[] = {{"B22", true}, {"B22   ", true}, {"B2", false}, {"B222", false},
                        {"b22", false}, {"      ", false}, {"A1    xyz", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    vars::V_CLEAR("ar_netto");
    EXPECT_EQ(FIND_ARTICLE(c.number), c.found);
    if (c.found) {
      EXPECT_NE(vars::V_GET("ar_netto", 0), std::string(9, ' '));
    }
  }
  EXPECT_TRUE(console.images_at_waits().empty());
}

TEST_F(LookupTest, BookStockChangesOnlyThatArticleRounded) {
  EXPECT_EQ(book_stock("A1", -2.5), 0);
  EXPECT_EQ(book_stock("B22", 1.005), 0);  // 3.005 to whole cents
  EXPECT_EQ(book_stock("C3", -0.004), 0);  // an empty stock, still zero after rounding
  EXPECT_EQ(book_stock("ZZ", 4), recfiles::xsam_error::kKeyNotFound);
  EXPECT_EQ(stored("A1", "ar_bestand"), "     7.50");
  EXPECT_EQ(stored("B22", "ar_bestand"), "     3.01");
  EXPECT_EQ(stored("C3", "ar_bestand"), std::string(9, ' '));
  // The rest of the record stays.
  EXPECT_EQ(stored("B22", "ar_bez", 2).substr(0, 3), "M8 ");
  EXPECT_EQ(stored("A1", "ar_netto"), "     1.50");
  EXPECT_TRUE(console.images_at_waits().empty());
}

}  // namespace
}  // namespace app::articles
