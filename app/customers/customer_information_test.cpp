// The information screen of one customer: the rows, their labels and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/customers/customer_functions.h"
#include "app/customers/customers_testing.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "tests/support/text_columns.h"

namespace app::customers {
namespace {

using app::testing::image_row;

class CustomerInformationTest : public testing::CustomersTest {};

using test_text::pad;

TEST_F(CustomerInformationTest, ShowsEveryFieldInItsRow) {
  add({.such = "MEIER", .typ = "7", .adr = {"Meier GmbH", "Hauptstr. 1", "", "", "", "45127 Essen"},
       .tel = {"0201 1", "0201 2"}, .umsatz = "12.5", .buha = "KMEIER"});
  vars::V_SET("ku_anrede", 1, "Sehr geehrte Damen und Herren,");
  vars::V_SET("ku_bem", 3, "liefert nur montags");
  file().FIRST(1);
  file().REWRITE();
  console.type({"M", "\r", "\r", " "});
  customer_information();
  EXPECT_EQ(console.keys_left(), 0u);
  const auto& image = console.images_at_waits().back();
  const std::string blank(14, ' ');
  auto v = [](std::string_view name, int k) { return vars::V_GET(name, k); };
  const std::vector<std::string> expected = {
      "",
      "Suchbegriff : " + v("ku_such", 1),
      "Kurzname    : " + v("ku_buha", 1),
      "",
      "Adresse     : " + v("ku_adr", 1),
      blank + v("ku_adr", 2), blank + v("ku_adr", 3), blank + v("ku_adr", 4),
      blank + v("ku_adr", 5), blank + v("ku_adr", 6),
      "",
      "Anrede      : " + v("ku_anrede", 1),
      "",
      "Telefon     : " + v("ku_tel", 1),
      "FAX/BTX     : " + v("ku_tel", 2),
      "",
      "Kundentyp   : " + v("ku_typ", 1),
      "Umsatz      : " + v("ku_umsatz", 1),
      "",
      "Bemerkungen : " + v("ku_bem", 1),
      blank + v("ku_bem", 2), blank + v("ku_bem", 3)};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(image_row(image, static_cast<int>(i) + 1), pad(expected[i], 80)) << "row " << i + 1;
  EXPECT_EQ(v("ku_such", 1), pad("MEIER", 10));
  EXPECT_EQ(v("ku_typ", 1), " 7");
  EXPECT_NE(image_row(image, 0).find("Kundeninfo:"), std::string::npos);
  // Labels in role 24, values in role 26.
  auto role = [](int r) {
    runtime::USE_ROLE(r);
    return runtime::ctx().rt.attribute;
  };
  auto attr = [&](int r, int c) { return image[static_cast<std::size_t>(2 * (r * 80 + c) + 1)]; };
  EXPECT_EQ(attr(2, 0), role(24));
  EXPECT_EQ(attr(2, 14), role(26));
  EXPECT_EQ(attr(6, 13), role(24));
  EXPECT_EQ(attr(6, 14), role(26));
}

}  // namespace
}  // namespace app::customers
