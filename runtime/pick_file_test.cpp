#include "runtime/pick_file.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/cp437.h"
#include "runtime/keys.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

std::string str(std::string_view v) { return std::string(v); }

TEST(CheckFileName, CleansAndChecksDosNames) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"PRINTER.DTD", "PRINTER.DTD"}, {"A-B_1.TXT", "A-B_1.TXT"}, {"MY FILE.DTD", "MYFILE.DTD"},
      {"TOO.LONGEXT", ""},            {"NAME.A.B", ""},           {".DTD", ""},
      {"", ""},                       {"    ", ""},               {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHI", ""},              {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
      {"ABCDEFGHI.TX", "ABCDEFGHI.TX"},  // with a ".", only the total of 12 limits the name
      {"name.", "name."},             {"A+B.TXT", ""},            {"Ä.TXT"_cp, ""},
      {"drucker.dtd", "drucker.dtd"}, {" A . B ", "A.B"},         {"A/B", ""},
  };
  for (const auto& c : cases) {
    std::string name(c.in);
    CHECK_FILE_NAME(name);
    EXPECT_EQ(name, c.out) << "'" << c.in << "'";
  }
}

// PICK_FILE over a private directory holding F01.TXT .. F25.TXT.
class PickFileTest : public testing::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    for (int n = 1; n <= 25; ++n) testing::TempDir::write(name(n), std::string(n, 'x'));
  }
  static std::string name(int n) { return "F" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".TXT"; }

  // Runs PICK_FILE over "*.TXT" with the keys; returns the status.
  int pick(std::initializer_list<std::string> keys, std::string_view pattern = "*.TXT") {
    console.type(keys);
    return PICK_FILE(pattern, chosen, "Datei wählen"_cp);
  }
  static std::uint8_t role_attribute(int role) {
    USE_ROLE(role);
    return ctx().rt.attribute;
  }

  testing::TempDir dir;
  std::string chosen = "stale";
};

const std::string kEsc(1, key::kEsc), kEnter(1, key::kEnter);
const std::string kUp = key::extended(key::kUp), kDown = key::extended(key::kDown);
const std::string kHome = key::extended(key::kHome), kEnd = key::extended(key::kEnd);
const std::string kPgUp = key::extended(key::kPgUp), kPgDn = key::extended(key::kPgDn);

TEST_F(PickFileTest, DrawsTheInnerFrameWithThePattern) {
  EXPECT_EQ(pick({kEsc}, "*.TXT"), 27);
  EXPECT_EQ(chosen, "");
  const std::string line(40, '\xC4');
  EXPECT_EQ(row(4, 18, 42), str("┌"_cp) + line + str("┐"_cp));
  EXPECT_EQ(row(5, 18, 42), str("│*.TXT"_cp) + std::string(35, ' ') + str("│"_cp));
  EXPECT_EQ(row(6, 18, 42), str("├"_cp) + line + str("┤"_cp));
  EXPECT_EQ(row(16, 18, 1), "│"_cp);
  EXPECT_EQ(row(16, 59, 1), "│"_cp);
  EXPECT_EQ(row(17, 18, 42), str("└"_cp) + line + str("┘"_cp));
  EXPECT_NE(row(3).find("Datei wählen"_cp), std::string::npos);  // the box title
}

TEST_F(PickFileTest, ALongPatternIsCutToTheFrame) {
  const std::string pattern = std::string(45, '?') + ".TXT";
  pick({kEsc}, pattern);
  EXPECT_EQ(row(5, 18, 42), str("│"_cp) + std::string(40, '?') + str("│"_cp));
}

TEST_F(PickFileTest, ChoiceTwentyShowsEntriesFifteenToTwentyFour) {
  std::initializer_list<std::string> keys = {kDown, kDown, kDown, kDown, kDown, kDown, kDown,
                                             kDown, kDown, kDown, kDown, kDown, kDown, kDown,
                                             kDown, kDown, kDown, kDown, kDown, kEnter};
  EXPECT_EQ(pick(keys), 0);
  EXPECT_EQ(chosen, "F20.TXT");
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(row(7 + k, 19, 12), name(15 + k) + "     ") << "row " << 7 + k;
  const std::uint8_t normal = role_attribute(7), highlight = role_attribute(13);
  ASSERT_NE(normal, highlight);
  for (int k = 0; k < 10; ++k)
    for (int c = 19; c < 59; c += 13)
      EXPECT_EQ(cell_attr(7 + k, c), k == 5 ? highlight : normal) << "row " << 7 + k;
}

TEST_F(PickFileTest, RowsPastTheLastEntryAreBlank) {
  EXPECT_EQ(pick({kEnd, kEnter}), 0);
  EXPECT_EQ(chosen, "F25.TXT");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(row(7 + k, 19, 7), name(20 + k));
  for (int r = 13; r <= 16; ++r) EXPECT_EQ(row(r, 19, 40), std::string(40, ' ')) << r;
}

TEST_F(PickFileTest, KeysMoveTheChoiceWithinTheList) {
  struct Case {
    std::vector<std::string> keys;
    std::string chosen;
  };
  const Case cases[] = {
      {{}, "F01.TXT"},
      {{kUp}, "F01.TXT"},
      {{kPgUp}, "F01.TXT"},
      {{kDown, kDown}, "F03.TXT"},
      {{kPgDn}, "F11.TXT"},
      {{kPgDn, kPgDn, kPgDn}, "F25.TXT"},
      {{kEnd, kDown}, "F25.TXT"},
      {{kEnd, kPgUp}, "F15.TXT"},
      {{kEnd, kUp}, "F24.TXT"},
      {{kEnd, kHome}, "F01.TXT"},
      {{kDown, "x", key::extended(key::kLeft), key::extended(key::kF1), kDown}, "F03.TXT"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (const auto& k : c.keys) console.type_key(k);
    console.type_key(kEnter);
    EXPECT_EQ(PICK_FILE("*.TXT", chosen, "Datei"), 0);
    EXPECT_EQ(chosen, c.chosen) << "case " << i;
    EXPECT_EQ(console.keys_left(), 0u);
  }
}

TEST_F(PickFileTest, EscapeLeavesTheNameEmpty) {
  EXPECT_EQ(pick({kDown, kDown, kEsc}), 27);
  EXPECT_EQ(chosen, "");
}

TEST_F(PickFileTest, EntriesShowNameDateTimeAndSizeSortedByName) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();

  testing::TempDir::write("B.DAT", std::string(1234, 'b'));
  testing::TempDir::write("A.DAT", "");
  testing::TempDir::write(".C.DAT", "x");        // hidden
  std::filesystem::create_directory("D.DAT");  // a directory
  testing::TempDir::write("VERYLONGNAME.DAT", "x");  // no room for the name
  utimbuf t{};
  t.actime = t.modtime = 1700000000;  // 14.11.2023 22:13 UTC
  utime("B.DAT", &t);
  t.actime = t.modtime = 946684800 + 3 * 3600 + 5 * 60;  // 01.01.2000 03:05 UTC
  utime("A.DAT", &t);

  pick({kDown, kEnter}, "*.DAT");

  if (old_tz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();

  EXPECT_EQ(chosen, "B.DAT");
  EXPECT_EQ(row(7, 19, 40), "A.DAT         01.01.2000 03:05          ");
  EXPECT_EQ(row(8, 19, 40), "B.DAT         14.11.2023 22:13      1234");
  EXPECT_EQ(row(9, 19, 40), std::string(40, ' '));
  EXPECT_EQ(ctx().rt.file_list.size(), 2u);
}

TEST_F(PickFileTest, AtMostTwoHundredFilesAreListed) {
  for (int n = 0; n < 210; ++n) testing::TempDir::write("M" + std::to_string(n) + ".LST", "x");
  EXPECT_EQ(pick({kEnd, kEnter}, "*.LST"), 0);
  EXPECT_EQ(ctx().rt.file_list.size(), 200u);
  EXPECT_TRUE(std::is_sorted(ctx().rt.file_list.begin(), ctx().rt.file_list.end()));
  EXPECT_EQ(chosen.substr(0, 1), "M");
  EXPECT_TRUE(std::filesystem::is_regular_file(chosen)) << chosen;
}

TEST_F(PickFileTest, NoMatchShowsTheMessageAndWaitsForAKey) {
  EXPECT_EQ(pick({"x"}, "*.XYZ"), -1);
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(console.keys_left(), 0u);
  std::string screen;
  for (int r = 0; r < 25; ++r) screen += row(r) + "\n";
  EXPECT_NE(screen.find("Keine Datei gefunden!"), std::string::npos);
  EXPECT_NE(screen.find("Bitte Taste drücken."_cp), std::string::npos);
  EXPECT_NE(screen.find("Datei wählen"_cp), std::string::npos);
  // The screen was cleared first: nothing of the pick frame is left.
  EXPECT_EQ(screen.find(str("┌"_cp) + std::string(40, '\xC4')), std::string::npos);
}

}  // namespace
}  // namespace runtime
