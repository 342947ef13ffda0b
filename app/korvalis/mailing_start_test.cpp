// The mailing program from the main menu of the program: key 6 opens its menu with the
// empty working text of today.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/korvalis/korvalis.h"
#include "app/mailing/mailing_testing.h"
#include "platform/cp437.h"
#include "platform/date.h"
#include "runtime/testing.h"

namespace app::mailing {
namespace {

using app::testing::image_text;
using testing::kEsc;
using testing::pad;

std::string screen(const platform::HeadlessConsole& console, std::size_t wait) {
  const auto& waits = console.images_at_waits();
  return wait < waits.size() ? image_text(waits[wait]) : std::string();
}

bool shows_menu(const std::string& s) {
  return s.find("Mailing-Programm:") != std::string::npos &&
         s.find("<8> Serienbrief (1 Kunde)") != std::string::npos;
}

TEST(MailingStartTest, KeySixOpensTheMenuWithAnEmptyTextOfToday) {
  runtime::testing::TempDir dir;
  {
    // The files exist already: creating them looks for ESC and would take the typed keys.
    app::testing::OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  platform::HeadlessConsole console;
  console.type({"6", "1", kEsc, "0", "0", "j"});
  EXPECT_EQ(runtime::run_with_console(console, {}, korvalis_main), 0);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shows_menu(screen(console, 1))) << screen(console, 1);
  const std::string mask = screen(console, 2);
  // The working text's date is the program's date variable, in its two-digit form.
  const std::string today = runtime::testing::two_digit_date(platform::today());
  EXPECT_NE(mask.find(" Name: >        <  Erstellt am >" + today + "< "), std::string::npos) << mask;
  EXPECT_NE(mask.find(" Kommentar: >" + pad("", 40) + "< "), std::string::npos);
  EXPECT_NE(mask.find(" Betreff  : >" + pad("", 40) + "< "), std::string::npos);
  EXPECT_TRUE(shows_menu(screen(console, 3))) << "ESC in the mask opens no editor";
}

}  // namespace
}  // namespace app::mailing
