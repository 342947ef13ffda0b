// The article menu from the main menu of the program: its keys lead to the functions and 0
// or ESC back.
#include <gtest/gtest.h>

#include <string>

#include "app/articles/articles.h"
#include "app/articles/articles_testing.h"
#include "app/korvalis/korvalis.h"
#include "platform/cp437.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

class MenuTest : public ArticleTest {
 protected:
  // The title row of the centred box at each wait.
  std::string box_title(std::size_t wait) const {
    const std::string screen = app::testing::image_text(console.images_at_waits().at(wait));
    for (const char* title : {"Programmwahl KORVALIS", "Artikelliste KORVALIS:",
                              "Artikel - Bildschirmlisten:", "Artikel Druckerlisten:",
                              "Artikel eingeben:", "Artikeleingabe:", "Inventurliste:",
                              "KORVALIS beenden:"})
      if (screen.find(title) != std::string::npos) return title;
    return screen;
  }
};

TEST_F(MenuTest, MainMenuKeyThreeOpensTheArticleMenu) {
  add({.nr = "A1"});
  // Entry left at once with ESC (and dropped at the blank-number message), the screen
  // lists with the inventory cancelled in its search, the printer lists left with ESC,
  // back to the main menu with 0.
  console.type({"3", "1", "\x1b", "\x1b", "4", "2", "\x1b", "0", "5", "\x1b", "0", "0", "j"});
  main_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.beeps(), 0);
  const std::vector<std::string> expected = {
      "Programmwahl KORVALIS", "Artikelliste KORVALIS:", "Artikel eingeben:",
      "Artikeleingabe:", "Artikelliste KORVALIS:", "Artikel - Bildschirmlisten:", "Inventurliste:",
      "Artikel - Bildschirmlisten:", "Artikelliste KORVALIS:", "Artikel Druckerlisten:",
      "Artikelliste KORVALIS:", "Programmwahl KORVALIS", "KORVALIS beenden:"};
  ASSERT_EQ(console.images_at_waits().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(box_title(i), expected[i]) << i;
}

}  // namespace
}  // namespace app::articles
