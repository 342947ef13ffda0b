#include "setup/table_screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "setup/channel_table.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;

std::string cp(std::string_view s) { return std::string(s); }

TEST(FrameLines, JointsStandUnderTheSeparatorsInTheirForm) {
  struct Case {
    std::string above, below, line;
  };
  const Case cases[] = {
      {"", cp("│Nr│Name│"_cp), cp("┌──┬────┐"_cp)},
      {cp("│Nr│Name│"_cp), "", cp("└──┴────┘"_cp)},
      {cp("│Nr│Name│"_cp), cp("│Nr│Name│"_cp), cp("├──┼────┤"_cp)},
      // A separator only above or only below gives a joint that opens that way.
      {cp("│ab│cde│"_cp), cp("│abc│de│"_cp), cp("├──┴┬──┤"_cp)},
      {"", cp("║ab║c│d║"_cp), cp("╓──╥─┬─╖"_cp)},
      {cp("║ab║c│d║"_cp), cp("║ab║c│d║"_cp), cp("╟──╫─┼─╢"_cp)},
      {cp("║ab║c│d║"_cp), "", cp("╙──╨─┴─╜"_cp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(cp437::to_utf8(c.line));
    std::string got = c.above.empty()   ? top_frame_line(c.below)
                      : c.below.empty() ? bottom_frame_line(c.above)
                                        : middle_frame_line(c.above, c.below);
    EXPECT_EQ(cp437::to_utf8(got), cp437::to_utf8(c.line));
  }
}

using TableScreenTest = testing::SetupTest;

// The common frame, seen on the channel table: title bar, heading between two frame lines,
// rows from screen row 4, the bottom line on row 23.
TEST_F(TableScreenTest, FrameFitsTheHeading) {
  type({kEsc});
  channel_screen();
  const std::string heading =
      cp("│Nr│Name                │Gerätebezeichnung/Datei  │Druckertreiber       │A│S│P│"_cp);
  EXPECT_EQ(row(0), std::string(33, ' ') + cp("Druckerkanäle:"_cp) + std::string(33, ' '));
  EXPECT_EQ(runtime::cell_attr(0, 0), 15 + 16 * 4);  // role 8
  EXPECT_EQ(row(1, 0, 79), top_frame_line(heading));
  EXPECT_EQ(cp437::to_utf8(row(1, 0, 5)), "┌──┬─");
  EXPECT_EQ(row(2, 0, 79), heading);
  EXPECT_EQ(cp437::to_utf8(row(3, 0, 79)),
            "├──┼────────────────────┼─────────────────────────┼─────────────────────┼─┼─┼─┤");
  EXPECT_EQ(cp437::to_utf8(row(23, 0, 79)),
            "└──┴────────────────────┴─────────────────────────┴─────────────────────┴─┴─┴─┘");
  EXPECT_EQ(runtime::cell_attr(23, 0), 0 + 16 * 7);  // role 7
  EXPECT_EQ(cp437::to_utf8(row(4, 0, 25)), "│01│Standard LPT1       │");
  EXPECT_EQ(runtime::cell_attr(5, 10), 0 + 16 * 7);   // role 9
  EXPECT_EQ(cp437::to_utf8(row(22, 0, 4)), "│19│");  // 19 rows visible
  EXPECT_EQ(row(24, 0, 54), " A=Append File  S=Startabfrage  P=Seitenwechselabfrage");
}

}  // namespace
}  // namespace setup
