// The article information screen and the VAT rate of an article's key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/articles/articles_testing.h"
#include "runtime/colours.h"

namespace app::articles {
namespace {

using testing::ArticleTest;

class InfoTest : public ArticleTest {
 protected:
  void SetUp() override {
    ArticleTest::SetUp();
    vars::V_SET("st_mwst", 1, " 19 ");
    vars::V_SET("st_mwst", 2, "  7 ");
    vars::V_SET("st_mwst", 3, "  0 ");
  }
};

TEST_F(InfoTest, VatRateOfTheKey) {
  struct Case {
    std::string key, rate;
  };
  const Case cases[] = {{" ", "19 %"}, {"0", "19 %"}, {"1", "7 %"},  {"2", "0 %"},
                        {"3", "19 %"}, {"7", "19 %"}, {"x", "19 %"}, {"-", "19 %"}};
  for (const auto& c : cases) EXPECT_EQ(vat_rate_text(c.key), c.rate) << "key " << c.key;
}

TEST_F(InfoTest, ScreenListsTheArticle) {
  add({.nr = "A1", .group = 12, .text = {"Schraube", "", "M6"}, .netto = "1.5", .brutto = "1.79",
       .ek = "0.8", .stock = "100", .minimum = "20", .vat_key = "1"});
  file().SUCHE(1, "A1    ");
  vars::V_SET("ar_bem", 1, "Lager 3");
  file().REWRITE();
  ASSERT_EQ(file().error_code(), 0);
  choose("A1");
  console.type({"\r"});
  article_info();
  ASSERT_EQ(console.keys_left(), 0u);
  const auto& image = console.images_at_waits().back();
  auto row = [&](int r) { return app::testing::image_row(image, r); };
  auto pad = [](std::string t) {
    t.resize(80, ' ');
    return t;
  };
  EXPECT_EQ(row(0).substr(29, 22), "Artikelinfo Bildschirm");
  EXPECT_EQ(row(1), pad(""));
  const std::vector<std::string> expected = {
      "ArtNr          : A1",
      "Bezeichnung    : Schraube",
      "                 M6",  // the empty second line is left out
      "Einheit        : Stk",
      "Artikelgruppe  : 12",
      "VK-Preis Netto :      1.50",
      "VK-Preis Brutto:      1.79",
      "EK-Preis       :      0.80",
      "Mwst-Satz      : 7 %",
      "Bestand        :    100.00",
      "Mindestbestand :     20.00",
      "Bemerkungen    : Lager 3",
      "",  // remarks 2 and 3 are shown even when empty
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(row(static_cast<int>(i) + 2), pad(expected[i])) << i;
  const int attr_label = image[static_cast<std::size_t>(2 * (2 * 80) + 1)];
  const int attr_value = image[static_cast<std::size_t>(2 * (2 * 80 + 17) + 1)];
  EXPECT_EQ(attr_label, runtime::role_raw_attribute(24));
  EXPECT_EQ(attr_value, runtime::role_raw_attribute(26));
}

TEST_F(InfoTest, EscInTheSelectionShowsNoInformation) {
  add({.nr = "A1"});
  console.type({"\x1b"});
  article_info();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_FALSE(seen("Artikelinfo Bildschirm"));
}

}  // namespace
}  // namespace app::articles
