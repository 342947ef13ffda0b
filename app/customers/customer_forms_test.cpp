// Entry, change and deletion of customers through the customer mask: the checks and their
// boxes, what is stored, the customer number, and the order of the file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/customers/customer_functions.h"
#include "app/customers/customers_testing.h"
#include "platform/cp437.h"
#include "recfiles/screen/screen.h"

namespace app::customers {
namespace {

using app::testing::file_bytes;
using Texts = std::vector<std::string>;

const std::string kEsc = "\x1b", kEnter = "\r", kClearField = "\x19";
// Field positions in the mask, counted from 0.
constexpr std::size_t kTyp = 1, kAdr1 = 2, kTel1 = 8, kBuha = 11;

class CustomerFormsTest : public testing::CustomersTest {
 protected:
  void type(const std::vector<std::string>& keys) {
    for (const auto& k : keys) console.type_key(k);
  }
  const std::vector<std::uint8_t>& wait_image(std::size_t i) const {
    return console.images_at_waits().at(i);
  }
  // Picks the customer by its search term in the selection dialog.
  void type_pick(const std::string& such) {
    console.type_text(such);
    type({kEnter, kEnter});
  }
  // Fields of a complete customer: search term, type, name, telephone, short name.
  static Texts complete(const std::string& such) {
    Texts f(kMaskFields);
    f[0] = such;
    f[kTyp] = "3";
    f[kAdr1] = "Firma " + such;
    f[kTel1] = "0201 1234";
    f[kBuha] = "K" + such;
    return f;
  }
};

TEST_F(CustomerFormsTest, EntryStoresTheCustomerWithTheNextNumber) {
  type(mask_keys(complete("MEIER")));
  enter_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shows(wait_image(0), {"Kunden eingeben:", " Kurzname    :", " ID:   1 "}));
  EXPECT_EQ(file_bytes("2_KDNR.DAT"), "   1\r\n");
  ASSERT_EQ(keys_in_order(), Texts{"MEIER"});
  file().FIRST(1);
  EXPECT_EQ(value("ku_id"), "   1");
  EXPECT_EQ(value("ku_typ"), " 3");
  EXPECT_EQ(value("ku_adr", 1), "Firma MEIER");
  EXPECT_EQ(value("ku_tel", 1), "0201 1234");
  EXPECT_EQ(value("ku_buha"), "KMEIER");

  // The next entry starts from empty fields and gets the next number.
  type(mask_keys(complete("ADLER")));
  enter_customer();
  EXPECT_EQ(keys_in_order(), (Texts{"ADLER", "MEIER"}));
  file().FIRST(1);
  EXPECT_EQ(value("ku_id"), "   2");
  EXPECT_EQ(value("ku_adr", 1), "Firma ADLER");
}

struct CheckCase {
  const char* name;
  bool change;
  std::size_t blank_field;  // the field left blank (0 search term, or kBuha)
  Texts box;                // the lines of the message box
};

class CustomerChecksTest : public CustomerFormsTest,
                           public ::testing::WithParamInterface<CheckCase> {
 protected:
  // The keys up to the box: a new customer with the field blank, or the picked customer
  // with the field cleared.
  void type_until_box(const CheckCase& c) {
    if (c.change) {
      add({.such = "MEIER", .adr = {"Firma MEIER"}, .buha = "KMEIER", .id = "  17"});
      type_pick("MEIER");
      std::vector<std::string> keys;
      for (std::size_t i = 0; i < kMaskFields; ++i) {
        if (i == c.blank_field) keys.push_back(kClearField);
        keys.push_back(kEnter);
      }
      type(keys);
    } else {
      Texts fields = complete("MEIER");
      fields[c.blank_field].clear();
      type(mask_keys(fields));
    }
  }
  void run(const CheckCase& c) { c.change ? change_customer() : enter_customer(); }
};

TEST_P(CustomerChecksTest, EscAtTheBoxStoresNothing) {
  const CheckCase& c = GetParam();
  type_until_box(c);
  type({kEsc});
  run(c);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shows(console.images_at_waits().back(), c.box));
  if (c.change) {
    ASSERT_EQ(keys_in_order(), Texts{"MEIER"});
    file().FIRST(1);
    EXPECT_EQ(value("ku_buha"), "KMEIER") << "the record is unchanged";
  } else {
    EXPECT_TRUE(keys_in_order().empty());
    EXPECT_EQ(file_bytes("2_KDNR.DAT"), "   1\r\n") << "the number is used up";
  }
}

TEST_P(CustomerChecksTest, AnotherKeyReturnsToTheMaskWithTheValuesKept) {
  const CheckCase& c = GetParam();
  type_until_box(c);
  type({" "});
  // The second round: the blank field is filled, every other field kept as typed.
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < kMaskFields; ++i) {
    if (i == c.blank_field)
      for (char ch : std::string(c.blank_field == 0 ? "NEU" : "KNEU")) keys.emplace_back(1, ch);
    keys.push_back(kEnter);
  }
  type(keys);
  run(c);
  EXPECT_EQ(console.keys_left(), 0u);
  std::size_t box = 0;
  while (box < console.images_at_waits().size() && !shows(wait_image(box), {c.box[1]})) ++box;
  ASSERT_LT(box + 1, console.images_at_waits().size()) << "no box, or no mask after it";
  EXPECT_TRUE(shows(wait_image(box), c.box));
  // The mask of the second round shows what the first round typed.
  EXPECT_TRUE(shows(wait_image(box + 1),
                    {c.change ? std::string("Kunden ändern:"_cp) : "Kunden eingeben:", "Firma MEIER"}));
  const std::string such = c.blank_field == 0 ? "NEU" : "MEIER";
  ASSERT_EQ(keys_in_order(), Texts{such});
  file().FIRST(1);
  EXPECT_EQ(value("ku_adr", 1), "Firma MEIER");
  EXPECT_EQ(value("ku_buha"), c.blank_field == 0 ? "KMEIER" : "KNEU");
  EXPECT_EQ(value("ku_id"), c.change ? "  17" : "   1") << "a change keeps the number";
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CustomerChecksTest,
    ::testing::Values(
        CheckCase{"EntryWithoutSearchTerm", false, 0,
                  {"Kunden eingeben:", std::string("Der Suchbegriff muß eingegeben"_cp), "werden.",
                   "[ENTER] Berichtigen   [ESC] Verwerfen"}},
        CheckCase{"EntryWithoutShortName", false, kBuha,
                  {"Kunden eingeben:", std::string("Der Kurzname muß eingegeben werden."_cp),
                   "[ENTER] berichtigen   [ESC] Verwerfen"}},
        CheckCase{"ChangeWithoutSearchTerm", true, 0,
                  {std::string("Kunden ändern:"_cp), std::string("Der Suchbegriff darf nicht gelöscht"_cp), "werden.",
                   "[ENTER] Berichtigen   [ESC] Verwerfen"}},
        CheckCase{"ChangeWithoutShortName", true, kBuha,
                  {std::string("Kunden ändern:"_cp), std::string("Der Kurzname muß vorhanden sein."_cp),
                   "[ENTER] berichtigen   [ESC] Verwerfen"}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(CustomerFormsTest, ChangeKeepsTheNumberAndMovesTheCustomerWithItsSearchTerm) {
  add({.such = "BAUER", .buha = "KB", .id = "   1"});
  add({.such = "MEIER", .adr = {"Firma Meier"}, .buha = "KM", .id = "   2"});
  add({.such = "ZANDER", .buha = "KZ", .id = "   3"});
  type_pick("MEIER");
  // A new search term and a second address line.
  std::vector<std::string> keys = {kClearField, "A", "L", "T", kEnter, kEnter, kEnter};
  for (char ch : std::string("Hauptstr. 1")) keys.emplace_back(1, ch);
  for (std::size_t i = 3; i < kMaskFields; ++i) keys.push_back(kEnter);
  type(keys);
  change_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shows(console.images_at_waits().back(), {std::string("Kunden ändern:"_cp), " Buha-ID     :"}));
  EXPECT_EQ(keys_in_order(), (Texts{"ALT", "BAUER", "ZANDER"}));
  file().FIRST(1);
  EXPECT_EQ(value("ku_id"), "   2");
  EXPECT_EQ(value("ku_adr", 1), "Firma Meier");
  EXPECT_EQ(value("ku_adr", 2), "Hauptstr. 1");
  EXPECT_EQ(file_bytes("2_KDNR.DAT"), "") << "a change gives out no number";
}

TEST_F(CustomerFormsTest, SameSearchTermTwiceKeepsBothTheNewerFirst) {
  type(mask_keys(complete("MEIER")));
  Texts second = complete("MEIER");
  second[kAdr1] = "Zweite Meier";
  type(mask_keys(second));
  enter_customer();
  enter_customer();
  EXPECT_EQ(keys_in_order(), (Texts{"MEIER", "MEIER"}));
  file().FIRST(1);
  EXPECT_EQ(value("ku_adr", 1), "Zweite Meier");
  EXPECT_EQ(value("ku_id"), "   2");
  file().PLUS();
  EXPECT_EQ(value("ku_adr", 1), "Firma MEIER");
}

TEST_F(CustomerFormsTest, DeletionAsksFirst) {
  add({.such = "BAUER", .adr = {"Bauer KG", "Feldweg 2"}});
  add({.such = "MEIER"});
  type_pick("BAUER");
  type({"n"});
  delete_customer();
  EXPECT_TRUE(shows(console.images_at_waits().back(),
                    {std::string("Kunde löschen:"_cp), " Kunde: ", " Bauer KG ", " Feldweg 2 ",
                     std::string(" Diesen Kunden wirklich löschen (J/N)? "_cp)}));
  EXPECT_EQ(keys_in_order(), (Texts{"BAUER", "MEIER"}));
  type_pick("BAUER");
  type({"J"});
  delete_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(keys_in_order(), Texts{"MEIER"});
  // ESC in the selection dialog deletes nothing and asks nothing.
  type({kEsc});
  delete_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(keys_in_order(), Texts{"MEIER"});
}

// A full file grows to make room; when it cannot (the disk full while the bigger file is
// written), the report shows and nothing is stored.
TEST_F(CustomerFormsTest, AFullFileGrowsOrShowsTheReportAndStoresNothing) {
  const int capacity = file().capacity();
  for (int i = 0; i < capacity; ++i) add({.such = "K" + std::to_string(i)});
  type(mask_keys(complete("MEIER")));
  type({" "});  // acknowledges the report
  recfiles::net_io_fail_writes_after(0);
  enter_customer();
  recfiles::net_io_clear_faults();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file().error_code(), recfiles::xsam_error::kWrite);
  EXPECT_EQ(keys_in_order().size(), static_cast<std::size_t>(capacity));
  EXPECT_EQ(file().capacity(), capacity);
  const std::string message = recfiles::xsam_message(recfiles::xsam_error::kWrite);
  ASSERT_FALSE(message.empty());
  EXPECT_TRUE(shows(console.images_at_waits().back(), {message.substr(0, message.find('\\'))}));

  type(mask_keys(complete("MEIER")));
  enter_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file().error_code(), 0);
  const Texts keys = keys_in_order();
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(capacity + 1));
  EXPECT_NE(std::find(keys.begin(), keys.end(), "MEIER"), keys.end());
  EXPECT_EQ(file().capacity(), 2 * capacity);
}

}  // namespace
}  // namespace app::customers
