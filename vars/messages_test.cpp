#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/screen.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

class ErrorMessageTest : public VarsTest {
 protected:
  // The screen the user sees for a box text: cleared screen, centred box.
  static std::vector<std::uint8_t> box_image(std::string_view text) {
    runtime::CLEAR_SCREEN();
    runtime::MESSAGE_BOX(0, 0, text);
    const auto& img = runtime::ctx().rt.image;
    return {img.begin(), img.end()};
  }

  // Shows code, returns the screen at the key wait; checks that the screen is cleared after.
  std::vector<std::uint8_t> shown(int code) {
    console.type({"x"});
    V_ERRMSG(code);
    EXPECT_EQ(console.keys_left(), 0u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << "row " << r;
    return console.images_at_waits().back();
  }

  // The rows of the screen at the latest key wait that contain text.
  std::vector<int> rows_with(std::string_view text) const {
    std::vector<int> rows;
    for (int r = 0; r < 25; ++r)
      if (row_at_wait(r).find(text) != std::string::npos) rows.push_back(r);
    return rows;
  }
};

TEST_F(ErrorMessageTest, ZeroShowsNothing) {
  runtime::WRITE_AT(3, 5, "unverändert"_cp);
  V_ERRMSG(0);  // no key is queued: a wait would fail the test
  EXPECT_EQ(row(3, 5, 11), "unverändert"_cp);
  EXPECT_TRUE(console.images_at_waits().empty());
}

TEST_F(ErrorMessageTest, AnUnlistedCodeJoinsItsNumberWithoutABlank) {
  EXPECT_EQ(error_text(-3), "Ein nicht näher definierter\\Fehler Nr. -3ist aufgetreten!\\"_cp);
  EXPECT_EQ(error_text(42), "Ein nicht näher definierter\\Fehler Nr. 42ist aufgetreten!\\"_cp);
  EXPECT_EQ(error_text(-300), "Ein nicht näher definierter\\Fehler Nr. -300ist aufgetreten!\\"_cp);

  const auto image = shown(-3);
  EXPECT_EQ(image, box_image("Fehlermeldung:\\Ein nicht näher definierter\\"
                             "Fehler Nr. -3ist aufgetreten!\\\\Bitte Taste drücken!\\"_cp));
  console.type({"x"});
  V_ERRMSG(-3);
  const auto title = rows_with("Fehlermeldung:");
  const auto first = rows_with("Ein nicht näher definierter"_cp);
  const auto second = rows_with("Fehler Nr. -3ist aufgetreten!");
  const auto last = rows_with("Bitte Taste drücken!"_cp);
  ASSERT_EQ(title.size(), 1u);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_LT(title[0], first[0]);
  EXPECT_LT(first[0], second[0]);
  EXPECT_LT(second[0], last[0]);
}

TEST_F(ErrorMessageTest, EscapeCodeShowsItsTwoLines) {
  EXPECT_EQ(shown(27), box_image("Fehlermeldung:\\Programmfunktion abgebrochen\\"
                                 "durch ESC oder Fehleingabe.\\Bitte Taste drücken!\\"_cp));
}

TEST_F(ErrorMessageTest, ListedMessages) {
  EXPECT_EQ(error_text(-9),
            "Fehler beim Schließen der Datei!\\Datei nicht vorhanden!\\Vermutlich falsche Diskette.\\"_cp);
  EXPECT_EQ(error_text(-32), "Fehler beim Öffnen der Datei:\\Abweichende Satzlänge.\\"_cp);
  EXPECT_EQ(error_text(-99),
            "Not implemented:\\Die gewünschte Funktion kann\\nicht/nicht so ausgeführt werden.\\"_cp);
  EXPECT_EQ(shown(-12), box_image("Fehlermeldung:\\Hinweis:\\Fehlende Datei wurde neu erzeugt!\\"
                                  "\\Bitte Taste drücken!\\"_cp));
}

// The messages of 27 and -1 to -8 end without "\", all others with it.
TEST(ErrorText, OnlyTheRecordMessagesEndWithoutABackslash) {
  const std::string unlisted_start(std::string_view("Ein nicht näher"_cp));
  int listed = 0;
  for (int code = -400; code <= 400; ++code) {
    const std::string t = error_text(code);
    if (t.rfind(unlisted_start, 0) == 0) continue;
    ++listed;
    const bool short_form = code == 27 || (code >= -8 && code <= -1);
    EXPECT_EQ(t.back() != '\\', short_form) << code;
  }
  EXPECT_EQ(listed, 22);
}

}  // namespace
}  // namespace vars
