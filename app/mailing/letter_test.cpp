// The letter on the letterhead, printed to a typed address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/mailing/mailing_testing.h"
#include "platform/cp437.h"

namespace app::mailing {
namespace {

using app::testing::file_bytes;
using app::testing::image_text;
using testing::blanks;
using testing::expected_letter;
using testing::kEnter;
using testing::kEsc;
using testing::kLetterFile;
using testing::pad;

class TypedAddressTest : public testing::MailingTest {
 protected:
  void SetUp() override {
    MailingTest::SetUp();
    fill_letter_text();
    // A customer read before: every field holds something.
    vars::V_SET("ku_such", 1, "ALTKUNDE");
    vars::V_SET("ku_typ", 1, "3");
    vars::V_SET("ku_id", 1, "17");
    for (int k = 1; k <= 6; ++k) vars::V_SET("ku_adr", k, "Altadresse " + std::to_string(k));
    vars::V_SET("ku_tel", 1, "0228 1234");
    vars::V_SET("ku_tel", 2, "0228 5678");
    vars::V_SET("ku_umsatz", 1, "1234.50");
    vars::V_SET("ku_anrede", 1, "Hallo Alt");
    vars::V_SET("ku_buha", 1, "Alt GmbH");
    for (int k = 1; k <= 3; ++k) vars::V_SET("ku_bem", k, "Bemerkung " + std::to_string(k));
  }

  static void expect_empty(const char* name, int elements) {
    const vars::Descriptor d = vars::V_DESC(name);
    for (int k = 1; k <= elements; ++k)
      EXPECT_EQ(vars::V_GET(name, k), vars::VD_EMPTY(d)) << name << " " << k;
  }
  // Every customer field but the address and the salutation.
  static void expect_other_customer_fields_empty() {
    expect_empty("ku_such", 1);
    expect_empty("ku_typ", 1);
    expect_empty("ku_id", 1);
    expect_empty("ku_tel", 2);
    expect_empty("ku_umsatz", 1);
    expect_empty("ku_buha", 1);
    expect_empty("ku_bem", 3);
  }
};

TEST_F(TypedAddressTest, PrintsTheLetterToWhatWasTypedAndNothingElseRemains) {
  console.type_text("Firma Neu");
  console.type({kEnter});
  console.type_text("Neuer Weg 1");
  console.type({kEnter, kEnter, kEnter, kEnter});
  console.type_text("53111 Bonn");
  console.type({kEnter});
  console.type_text("Sehr geehrte Damen und Herren,");
  console.type({kEnter});
  print_to_typed_address();
  EXPECT_EQ(console.keys_left(), 0u);

  const std::string mask = image_text(console.images_at_waits().front());
  EXPECT_NE(mask.find("Einen Text drucken:"), std::string::npos) << mask;
  EXPECT_NE(mask.find(" Empfänger: "_cp), std::string::npos);
  EXPECT_NE(mask.find(" Anrede: "), std::string::npos);
  EXPECT_EQ(mask.find("Alt"), std::string::npos) << "the fields are cleared before the mask";

  EXPECT_EQ(file_bytes(kLetterFile),
            expected_letter({"Firma Neu", "Neuer Weg 1", "", "", "", "53111 Bonn"},
                            "Sehr geehrte Damen und Herren,", working_text()));
  EXPECT_EQ(vars::V_GET("ku_adr", 1), pad("Firma Neu", 40));
  EXPECT_EQ(vars::V_GET("ku_adr", 3), pad("", 40));
  EXPECT_EQ(vars::V_GET("ku_anrede", 1), pad("Sehr geehrte Damen und Herren,", 40));
  expect_other_customer_fields_empty();
}

TEST_F(TypedAddressTest, EscInTheMaskPrintsNothing) {
  console.type_text("Firma Neu");
  console.type({kEsc});
  print_to_typed_address();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(kLetterFile));
  expect_other_customer_fields_empty();
}

TEST_F(TypedAddressTest, PitchAndWidthSlotsStandWhereTheLetterSendsThem) {
  // A driver that shows each slot of the letter as a mark of its own.
  print::Driver marked = print::base_driver();
  const testing::SlotMarks marks{"<10>", "<12>", "<B+>", "<B->"};
  marked.sequences[print::slot::kCpi10] = marks.cpi10;
  marked.sequences[print::slot::kCpi12] = marks.cpi12;
  marked.sequences[print::slot::kWideOn] = marks.wide_on;
  marked.sequences[print::slot::kWideOff] = marks.wide_off;
  print::state().driver = marked;
  ASSERT_EQ(print::DR_TREIBER_SPEICHERN("MARKEN.DTD"), 0);
  print::state().channels[testing::kLetterChannel].driver = "MARKEN.DTD";

  for (const char* line : {"Firma Neu", "", "", "", "", "53111 Bonn"}) {
    console.type_text(line);
    console.type({kEnter});
  }
  console.type_text("Hallo,");
  console.type({kEnter});
  print_to_typed_address();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file_bytes(kLetterFile), expected_letter({"Firma Neu", "", "", "", "", "53111 Bonn"},
                                                     "Hallo,", working_text(), marks));
}

}  // namespace
}  // namespace app::mailing
