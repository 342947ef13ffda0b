// Forms of fixed lines on a cleared screen: the shared mask built anew for each dialog, and
// a standard form parsed once and shown again and again.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "runtime/context.h"
#include "runtime/text.h"

namespace masks {
namespace {

using testing::MaskTest;

class StandardFormTest : public MaskTest {
 protected:
  std::array<std::uint8_t, platform::kImageBytes> image() const { return runtime::ctx().rt.image; }
  std::string value(std::string_view name) { return runtime::TRIM(vars::V_GET(name, 1)); }
  // Whether some row of the screen (or of the one seen at the latest key wait) shows text.
  bool screen_shows(std::string_view text) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
  bool seen_at_wait(std::string_view text) const {
    for (int r = 0; r < 25; ++r)
      if (row_seen(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StandardFormTest, EachShowingDrawsTheValuesOfThatMoment) {
  StandardForm form("Frage:", {"", " Name |ku_name] ", ""});
  // One line of 37 characters (the field is ku_name's 30) under the title, centred in
  // columns 21 to 57 and rows 10 to 13.
  const std::string empty(37, ' ');
  vars::V_SET("ku_name", 1, "Erster Kunde");
  ASSERT_EQ(form.run(kShowOnly), 0);
  EXPECT_EQ(row(10, 21, 37), std::string(15, ' ') + "Frage:" + std::string(16, ' '));
  EXPECT_EQ(row(11, 21, 37), empty);
  EXPECT_EQ(row(12, 21, 37), " Name " + vars::V_PAD("Erster Kunde", 30) + " ");

  vars::V_SET("ku_name", 1, "Zweiter");
  runtime::WRITE_AT(0, 0, "Reste");
  ASSERT_EQ(form.run(kShowOnly), 0);
  EXPECT_EQ(row(12, 21, 37), " Name " + vars::V_PAD("Zweiter", 30) + " ");
  EXPECT_EQ(row(0, 0, 5), "     ") << "the screen was cleared first";

  // The very screen the shared mask shows for the same lines.
  const auto shown = image();
  ASSERT_EQ(run_standard_mask("Frage:", {"", " Name |ku_name] ", ""}, kShowOnly), 0);
  EXPECT_EQ(image(), shown);
}

TEST_F(StandardFormTest, EditingStartsAfreshAtEachShowing) {
  StandardForm form("Eingabe:", {"", " Nr   >|nr]< ", " Name >|ku_name]< ", ""});
  console.type({"7", "\r"});
  console.type_text("Anna");
  console.type({"\r"});
  EXPECT_EQ(form.run(0), 13);
  EXPECT_EQ(value("nr"), "7");
  EXPECT_EQ(value("ku_name"), "Anna");

  // ESC leaves with what stands; the next showing begins at its start field again, here the
  // last one, which Enter leaves at once.
  console.type({"\x1b"});
  EXPECT_EQ(form.run(0), 27);
  console.type({"\r"});
  EXPECT_EQ(form.run(2), 13);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(value("nr"), "7");
  EXPECT_EQ(value("ku_name"), "Anna");
}

TEST_F(StandardFormTest, AFormThatDoesNotBuildIsReportedAndBuiltAgain) {
  StandardForm form("Frage:", {"", " |ku_neu] ", ""});
  console.type({" "});
  EXPECT_EQ(form.run(kShowOnly), kUnknownVariable);
  EXPECT_TRUE(seen_at_wait("Variable nicht definiert"));
  EXPECT_TRUE(seen_at_wait("'ku_neu'"));

  // Once the variable exists the next showing builds the form.
  vars::V_DEFLIST("ku_neu|S5]");
  vars::V_SET("ku_neu", 1, "da");
  EXPECT_EQ(form.run(kShowOnly), 0);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(screen_shows(" da    "));
}

}  // namespace
}  // namespace masks
