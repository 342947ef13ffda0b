// The manual stock booking: the movement against the stock, the confirmation, and the
// purchase price changed in the same mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/articles/articles_testing.h"
#include "platform/cp437.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

const std::string kEnter = "\r", kEsc = "\x1b", kClear = "\x19";

class StockBookingTest : public ArticleTest {};

TEST_F(StockBookingTest, MovementIsBookedOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    std::string stock;
    std::vector<std::string> keys;  // in the first mask, from the movement on
    std::string answer;
    std::string new_stock;          // stored afterwards
    std::string new_price;
    std::string shown;              // "Neuer Bestand" line of the confirmation
  };
  const Case cases[] = {
      {"Addition", "10", {"5", ".", "5", kEnter, kEnter}, "j", "    15.50", "     1.20", "    15.50"},
      {"BelowZero", "2", {"-", "3", kEnter, kEnter}, "J", "    -1.00", "     1.20", "    -1.00"},
      {"ZeroMovement", "7.25", {"0", kEnter, kEnter}, "j", "     7.25", "     1.20", "     7.25"},
      {"EmptyMovement", "7.25", {kEnter, kEnter}, "j", "     7.25", "     1.20", "     7.25"},
      {"No", "10", {"5", kEnter, kClear, "9", kEnter}, "n", "    10.00", "     1.20", "    15.00"},
      {"EscAtTheQuestion", "10", {"5", kEnter, kEnter}, kEsc, "    10.00", "     1.20", "    15.00"},
      {"NewPrice", "10", {"1", kEnter, kClear, "2", ",", "4", kEnter}, "j", "    11.00", "     2.40",
       "    11.00"},
      {"EscInTheFirstMask", "4", {"1", kEsc}, "j", "     5.00", "     1.20", "     5.00"},
      {"ToZero", "3", {"-", "3", kEsc}, "j", std::string(9, ' '), "     1.20", std::string(9, ' ')},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string nr = "S" + std::to_string(++n);
    add({.nr = nr, .group = 3, .text = {"Draht"}, .netto = "2", .ek = "1.2", .stock = c.stock,
         .unit = "m"});
    choose(nr);
    for (const auto& k : c.keys) console.type_key(k);
    console.type_key(c.answer);
    stock_booking();
    ASSERT_EQ(console.keys_left(), 0u);
    const std::string confirmation = app::testing::image_text(console.images_at_waits().back());
    EXPECT_NE(confirmation.find("Warenbewegung:"), std::string::npos) << confirmation;
    EXPECT_NE(confirmation.find(" Neuer Bestand " + c.shown + " m    "), std::string::npos)
        << confirmation;
    EXPECT_EQ(stored(nr, "ar_bestand"), c.new_stock);
    EXPECT_EQ(stored(nr, "ar_ek"), c.new_price);
    EXPECT_EQ(stored(nr, "ar_netto"), "     2.00");
  }
}

TEST_F(StockBookingTest, TheFirstMaskStartsAtTheMovementAndShowsTheArticle) {
  add({.nr = "S1", .group = 3, .text = {"Draht", "verzinkt"}, .ek = "1.2", .stock = "10"});
  choose("S1");
  console.type({"2", kEsc, "j"});
  stock_booking();
  const auto& waits = console.images_at_waits();
  ASSERT_GE(waits.size(), 3u);
  const std::string first = app::testing::image_text(waits[waits.size() - 2]);
  EXPECT_NE(first.find("Warenzugang eingeben:"), std::string::npos) << first;
  EXPECT_NE(first.find(" Artikel S1      Artikelgruppe  3 "), std::string::npos) << first;
  EXPECT_NE(first.find(" verzinkt"), std::string::npos);
  EXPECT_NE(first.find(" EK-Preis       1.20    Bestand      10.00 "), std::string::npos);
  // The typed "2" went into the movement, not into the first field.
  EXPECT_EQ(stored("S1", "ar_bestand"), "    12.00");
  EXPECT_EQ(stored("S1", "ar_nr"), "S1    ");
}

TEST_F(StockBookingTest, EscInTheSelectionBooksNothing) {
  add({.nr = "S1", .stock = "10"});
  console.type({kEsc});
  stock_booking();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_EQ(stored("S1", "ar_bestand"), "    10.00");
}

}  // namespace
}  // namespace app::articles
