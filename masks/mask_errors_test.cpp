// The messages of the mask generator and the error box FEHLER_MELDEN shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/mask_testing.h"
#include "masks/masks.h"
#include "platform/cp437.h"

namespace masks {
namespace {

using testing::MaskTest;

TEST(MaskErrorMessage, DetailReplacesTheHash) {
  struct Case {
    int status;
    const char* detail;
    std::string message;
  };
  const Case cases[] = {
      {kTooManyLines, "", "Zu viele Zeilen\\in der Maske!\\"},
      {kTooManyFields, "", "Zu viele Felder\\in der Maske!\\"},
      {kBadSequence, "|ku_name", std::string("Ungültige Steuersequenz\\'|ku_name'\\"_cp)},
      {kBadColour, "65", std::string("Ungültige Farbnummer\\'65'\\"_cp)},
      {kBadEditColours, "15", std::string("Ungültige Editorfarbe\\'15'\\"_cp)},
      {kUnknownVariable, "ku_nix", "Variable nicht definiert\\'ku_nix'\\"},
      {kBadIndex, "-1", std::string("Ungültiger Variablenindex\\'-1'\\"_cp)},
      {kIndexOutOfRange, "ku_adr:7", std::string("Index außerhalb Bereich\\'ku_adr:7'\\"_cp)},
      {kBadWidth, "x,ku_name", std::string("Ungültige Breitenangabe\\'x,ku_name'\\"_cp)},
      {kTooWide, "81", "Fenster zu Breit (81)\\"},
      {kTooHigh, "23", "Fenster zu Hoch (23)\\"},
      {kBadFieldNumber, "5", std::string("Ungültige Feldnummer (5)\\"_cp)},
      {kNotEditable, "2", "Feld nicht editierbar (2)\\"},
      {kNoEditableField, "", "Maske nicht editierbar!\\"},
      {kFileNotFound, "X.MSK", "Datei nicht gefunden!\\'X.MSK'\\"},
      {kReadError, "X.MSK", "Lesefehler in Datei!\\'X.MSK'\\"},
      {kBadColour, "#1", std::string("Ungültige Farbnummer\\'#1'\\"_cp)},
      {-209, "x", ""},
      {-5, "x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_error_message(c.status, c.detail), c.message) << c.status;
}

class ErrorBoxTest : public MaskTest {
 protected:
  // The rows of the image at the last key wait, in order, that contain each text.
  std::vector<int> rows_showing(const std::vector<std::string>& texts) const {
    std::vector<int> rows;
    for (const auto& t : texts) {
      int found = -1;
      for (int r = 0; r < 25 && found < 0; ++r)
        if (row_seen(r).find(t) != std::string::npos) found = r;
      rows.push_back(found);
    }
    return rows;
  }
  static bool ascending(const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] < 0 || (i > 0 && rows[i] <= rows[i - 1])) return false;
    return true;
  }
  static bool screen_clear() {
    for (int r = 0; r < 25; ++r)
      if (runtime::row_text(r) != std::string(80, ' ')) return false;
    return true;
  }
};

TEST_F(ErrorBoxTest, MaskErrorShownInTheGeneratorBox) {
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 0, "T\\Name: |ku_name ohne Ende\\");
  ASSERT_EQ(m.status, kBadSequence);
  console.type({" "});
  m.FEHLER_MELDEN();
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_EQ(console.keys_left(), 0u);
  const auto rows = rows_showing({"Fehlermeldung:", "Maskengenerator:",
                                  std::string("Ungültige Steuersequenz"_cp), "'|ku_name ohne Ende'",
                                  std::string("Bitte Taste drücken!"_cp)});
  EXPECT_TRUE(ascending(rows)) << ::testing::PrintToString(rows);
  EXPECT_TRUE(screen_clear());
  EXPECT_EQ(m.status, kBadSequence) << "showing the error keeps it";
}

TEST_F(ErrorBoxTest, OtherCodesGoToTheCommonMessages) {
  MASKE m(25, 100);
  m.status = -209;
  console.type({" "});
  m.FEHLER_MELDEN();
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  const auto rows = rows_showing({"Fehlermeldung:", std::string("Ein nicht näher definierter"_cp),
                                  "Fehler Nr. -209ist aufgetreten!"});
  EXPECT_TRUE(ascending(rows)) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows_showing({"Maskengenerator:"}), std::vector<int>{-1});
}

TEST_F(ErrorBoxTest, NoBoxWithoutAnError) {
  MASKE m(25, 100);
  MASKE_TEXT(m, 0, 0, "T\\>|a]<\\");
  MASKE_ZEIGEN(m);
  const std::string shown = runtime::row_text(12);
  for (int status : {0, 13, 27}) {
    m.status = status;
    m.FEHLER_MELDEN();
  }
  EXPECT_TRUE(console.images_at_waits().empty());
  EXPECT_EQ(runtime::row_text(12), shown);
}

}  // namespace
}  // namespace masks
