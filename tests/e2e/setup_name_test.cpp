// "/NAME:KASSE": setup edits KASSE.VID, KASSE.DRK and KASSE.DRJ, reads them back at its
// next start, and korvalis started with the same name takes the colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/setup_e2e.h"

namespace e2e::setup_e2e {
namespace {

using SetupNameTest = SetupE2eTest;

TEST_F(SetupNameTest, ProgramNameNamesTheFilesBothProgramsUse) {
  auto& t = start({"/NAME:KASSE"});
  ASSERT_TRUE(wait_for_menu());
  // Role 1, the screen background: yellow on blue.
  t.type("1");
  ASSERT_TRUE(wait_for_table("Bildschirmfarben"));
  t.type(cell("14") + cell("1"));
  ASSERT_TRUE(esc_to_menu());
  t.type("3");
  ASSERT_TRUE(wait_for_table("Druckerkanäle:"));
  t.type(cell("Kasse"));
  ASSERT_TRUE(t.wait_for_text_at(4, 0, "│01│Kasse               │"));
  ASSERT_TRUE(esc_to_menu());
  t.type("w");
  ASSERT_TRUE(wait_for_table("Druckjobs und zugehörige Kanäle:"));
  t.type(cell("BONS"));
  ASSERT_TRUE(esc_to_menu());
  ASSERT_TRUE(quit());

  EXPECT_EQ(std::filesystem::file_size(dir().path() / "KASSE.VID"), 1524u);
  EXPECT_EQ(std::filesystem::file_size(dir().path() / "KASSE.DRK"), 2572u);
  EXPECT_EQ(std::filesystem::file_size(dir().path() / "KASSE.DRJ"), 5628u);
  EXPECT_FALSE(dir().exists("VOXRAN.VID"));
  EXPECT_FALSE(dir().exists("VOXRAN.DRK"));
  EXPECT_FALSE(dir().exists("VOXRAN.DRJ"));

  // setup again with the name, in a new terminal on the same files: its menu in the new
  // colours, the tables as they were saved.
  const std::string vid = dir().read_file("KASSE.VID"), drk = dir().read_file("KASSE.DRK"),
                    drj = dir().read_file("KASSE.DRJ");
  auto in_fresh_terminal = [&] {
    auto& fresh = open();
    fresh.dir().write_file("KASSE.VID", vid);
    fresh.dir().write_file("KASSE.DRK", drk);
    fresh.dir().write_file("KASSE.DRJ", drj);
    return &fresh;
  };
  {
    auto& again = *in_fresh_terminal();
    launch({"/NAME:KASSE"});
    ASSERT_TRUE(wait_for_menu());
    EXPECT_EQ(again.cell(0, 0).bg, 4);  // PC blue is ANSI 4
    again.type("4");
    ASSERT_TRUE(again.wait_for_text_at(4, 0, "│01│BONS                │"));
    ASSERT_TRUE(esc_to_menu());
    again.type("3");
    ASSERT_TRUE(again.wait_for_text_at(4, 0, "│01│Kasse               │"));
    ASSERT_TRUE(esc_to_menu());
    ASSERT_TRUE(quit());
  }
  {
    // Without the name, setup knows none of it.
    auto& plain = *in_fresh_terminal();
    launch();
    ASSERT_TRUE(wait_for_menu());
    EXPECT_EQ(plain.cell(0, 0).bg, 2);
    ASSERT_TRUE(quit());
  }

  // korvalis with the same name: its screen in the colours of KASSE.VID.
  const std::string korvalis = korvalis_binary();
  if (!std::filesystem::exists(korvalis)) GTEST_SKIP() << "korvalis is not built: " << korvalis;
  auto& k = *in_fresh_terminal();
  k.start({korvalis, {"/NAME:KASSE"}, {}});
  ASSERT_TRUE(k.wait_until([&] { return k.contains("Programmwahl KORVALIS"); }, "the korvalis menu"));
  EXPECT_EQ(k.cell(0, 0).bg, 4);
  EXPECT_EQ(k.cell(0, 0).fg, 11);  // PC yellow (14) is bright ANSI 3
}

}  // namespace
}  // namespace e2e::setup_e2e
