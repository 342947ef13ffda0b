#include "runtime/colours.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

class Colours : public testing::RuntimeTest {
 protected:
  testing::TempDir dir;
  const ColourRole& role(int n) { return ctx().rt.roles[n]; }
};

TEST_F(Colours, BuiltInTable) {
  DEFAULT_ROLES();
  EXPECT_EQ(role(1).name, "Untergrund grün "_cp);
  EXPECT_EQ(role(38).name, "ATTR weiß/sw.   "_cp);
  EXPECT_EQ(role(47).name, "UNUSED");
  EXPECT_EQ(role(64).name, "UNUSED");
  EXPECT_EQ(role(28).alt_fg, 15);
  EXPECT_EQ(role(28).alt_bg, 3);
  EXPECT_EQ(role(8).mono_bg, 7);
}

TEST_F(Colours, DefineRoleCutsTheNameAndIgnoresBadNumbers) {
  DEFINE_ROLE(3, "ein sehr langer Name", 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(role(3).name, "ein sehr langer ");
  EXPECT_EQ(role(3).mono_bg, 6);
  DEFINE_ROLE(65, "x", 1, 1, 1, 1, 1, 1);
  DEFINE_ROLE(-1, "x", 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(role(64).name, "UNUSED");
}

TEST_F(Colours, FileBytesRoundTrip) {
  DEFINE_ROLE(5, "Rahmen", 1, 2, 3, 4, 5, 6);
  const std::string table = encode_roles();
  ASSERT_EQ(table.size(), 65u * 23u);
  EXPECT_EQ(table.substr(5 * 23, 7), "\x06Rahmen");
  EXPECT_EQ(table.substr(5 * 23 + 7, 16), std::string(10, '\0') + "\x01\x02\x03\x04\x05\x06");
  DEFAULT_ROLES();
  decode_roles(table);
  EXPECT_EQ(role(5).name, "Rahmen");
  EXPECT_EQ(role(5).alt_bg, 4);
}

TEST_F(Colours, LoadColoursKeepsDefaultsForBadFiles) {
  DEFINE_ROLE(2, "geaendert", 9, 9, 9, 9, 9, 9);
  const std::string good = std::string(kColourFileHeader) + encode_roles();
  DEFAULT_ROLES();
  struct Case {
    std::string name, bytes;
    bool loaded;
  };
  const Case cases[] = {
      {"GOOD.VID", good, true},
      {"LONG.VID", good + "trailing", true},
      {"SHORT.VID", good.substr(0, 1000), false},
      {"NOHEAD.VID", "wuka VOXRAN Bildschirmfarbe!" + good.substr(28), false},
      {"TINY.VID", "wuka", false},
      {"BRIGHT.VID", good.substr(0, 29 + 40 * 23 + 18) + "\x10" + good.substr(29 + 40 * 23 + 19), false},
      {"EMPTY.VID", "", false},
  };
  for (const auto& c : cases) {
    testing::TempDir::write(c.name, c.bytes);
    LOAD_COLOURS(c.name);
    EXPECT_EQ(role(2).colour_fg, c.loaded ? 9 : 15) << c.name;
    EXPECT_EQ(role(1).name, "Untergrund grün "_cp) << c.name;
  }
  LOAD_COLOURS("MISSING.VID");
  EXPECT_EQ(role(2).colour_fg, 15);
  testing::TempDir::write("video.dta", good);
  LOAD_COLOURS("");
  EXPECT_EQ(role(2).colour_fg, 9);
}

TEST_F(Colours, OverlongNameLengthIsCutAtSixteen) {
  std::string table = encode_roles();
  table[0] = static_cast<char>(200);
  decode_roles(table);
  EXPECT_EQ(role(0).name.size(), 16u);
}

}  // namespace
}  // namespace runtime
