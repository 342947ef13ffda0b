// Two setups on one program name, and a colour file that is a link.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/setup_e2e.h"

namespace e2e::setup_e2e {
namespace {

namespace fs = std::filesystem;

using SetupSharingTest = SetupE2eTest;

TEST_F(SetupSharingTest, ASecondSetupOnTheSameFilesIsRefusedAndTheFirstGoesOn) {
  start();
  ASSERT_TRUE(wait_for_menu());
  PtyTerminal second;
  second.start({"/bin/sh", {"-c", "cd '" + dir().path().string() + "' && exec '" + kSetup + "'"}, {}});
  ASSERT_TRUE(second.wait_for_text("Dateizugriff verweigert"));
  EXPECT_TRUE(second.contains("Datei VOXRAN.LCK : Setup"));
  EXPECT_FALSE(second.contains(kMenuTitle));
  second.type(" ");
  ASSERT_TRUE(second.wait_for_exit());
  EXPECT_EQ(second.exit_status(), ExitStatus::exit_code(1));
  EXPECT_TRUE(second.modes_restored());

  // Another program name is other files; the first setup still works.
  PtyTerminal other;
  other.start({"/bin/sh", {"-c", "cd '" + dir().path().string() + "' && exec '" + kSetup + "' /NAME:KASSE"}, {}});
  ASSERT_TRUE(other.wait_for_text(kMenuTitle));
  other.type("0");
  ASSERT_TRUE(other.wait_for_exit());
  term().type("1");
  ASSERT_TRUE(wait_for_table("Bildschirmfarben"));
  ASSERT_TRUE(esc_to_menu());
  ASSERT_TRUE(quit());
}

TEST_F(SetupSharingTest, AColourFileLinkIsNeitherWrittenThroughNorReplaced) {
  ScratchDir elsewhere;
  elsewhere.write_file("passwd", "root:x:0:0:root:/root:/bin/sh\n");
  auto& t = open();
  fs::create_symlink(elsewhere.path() / "passwd", t.dir().path() / "VOXRAN.VID");
  launch();
  ASSERT_TRUE(wait_for_menu());
  t.type("1");
  ASSERT_TRUE(wait_for_table("Bildschirmfarben"));
  // Saving the table is refused as access denied, through the fatal-error screen.
  term().type(key::kEsc);
  ASSERT_TRUE(term().wait_for_text("Programmabbruch durch Fehler.")) << term().dump();
  term().type(key::kEsc);
  ASSERT_TRUE(term().wait_for_exit());
  EXPECT_EQ(term().exit_status(), ExitStatus::exit_code(1));
  EXPECT_EQ(elsewhere.read_file("passwd"), "root:x:0:0:root:/root:/bin/sh\n");
  EXPECT_TRUE(fs::is_symlink(dir().path() / "VOXRAN.VID"));
}

}  // namespace
}  // namespace e2e::setup_e2e
