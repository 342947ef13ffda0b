// Test support for the article module: the program's files in a fresh directory and a way
// to put articles into the article file. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "recfiles/recfiles.h"
#include "runtime/currency.h"
#include "vars/vars.h"

namespace app::articles::testing {

struct Article {
  std::string nr{};
  int group = 0;
  std::vector<std::string> text{};  // up to three lines
  std::string netto{}, brutto{}, ek{};  // as typed
  std::string stock{}, minimum{};
  std::string vat_key{};
  std::string unit = "Stk";
};

// The program's toolkit and data files in a context of its own on that console, which
// hides the base fixture's console.
class ArticleTest : public app::testing::AppTest {
 protected:
  app::testing::KeysAtWaitsConsole console;
  runtime::ScopedContext own_context{console};

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
    // The old currency: documents byte for byte in their old form unless a test picks another.
    runtime::SET_CURRENCY("DEM");
  }

  static recfiles::XSAM& file() { return xsam_file(kArticleFile); }

  static void add(const Article& a) {
    file().CLEARVARS();
    vars::V_SET("ar_nr", 0, a.nr);
    vars::V_SET("ar_typ", 0, std::to_string(a.group));
    for (std::size_t i = 0; i < a.text.size(); ++i)
      vars::V_SET("ar_bez", static_cast<int>(i) + 1, a.text[i]);
    vars::V_SET("ar_ein", 0, a.unit);
    vars::V_SET("ar_netto", 0, a.netto);
    vars::V_SET("ar_brutto", 0, a.brutto);
    vars::V_SET("ar_ek", 0, a.ek);
    vars::V_SET("ar_bestand", 0, a.stock);
    vars::V_SET("ar_mindest", 0, a.minimum);
    vars::V_SET("ar_mws", 0, a.vat_key);
    file().ADDREC();
    ASSERT_EQ(file().error_code(), 0) << a.nr;
  }

  // The stored record of an article, read back; empty number when it is not there.
  static std::string stored(std::string_view nr, std::string_view variable, int index = 0) {
    std::string key(nr);
    key.resize(6, ' ');
    file().SUCHE(1, key);
    if (file().error_code() != 0) return "<missing>";
    return vars::V_GET(variable, index);
  }

  // Whether any screen the user saw at a key wait showed the text (CP437).
  bool seen(std::string_view text) const {
    for (const auto& image : console.images_at_waits())
      if (app::testing::image_text(image).find(text) != std::string::npos) return true;
    return false;
  }

  // Keys that choose the article with this number in the selection dialog.
  void choose(std::string_view nr) {
    console.type_text(nr);
    console.type({"\r", "\r"});
  }

  // The numbers of all articles in index order.
  static std::vector<std::string> numbers() {
    std::vector<std::string> out;
    file().FIRST(1);
    while (file().error_code() == 0) {
      out.push_back(vars::V_GET("ar_nr", 0));
      if (!file().HASNEXT()) break;
      file().PLUS();
    }
    return out;
  }
};

}  // namespace app::articles::testing
