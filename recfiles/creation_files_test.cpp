// Files under creation: their own name until complete, leftovers.
#include "recfiles/creation_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/shared_files.h"
#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

namespace fs = std::filesystem;
namespace e = xsam_error;
using runtime::testing::TempDir;

class CreationFilesTest : public testing::RecfilesTest {
 protected:
  void define(XSAM& x) {
    if (vars::V_FIND("c_key") == 0) vars::V_DEFLIST("c_key|S8],c_text|S12]");
    x.INIT("c_key", testing::field_list("c_key,c_text"), "C.DAT", "Probe", 6, true);
  }
};

TEST_F(CreationFilesTest, TheCreationNameIsHiddenBesideTheFile) {
  EXPECT_EQ(creation_name("2_RNG.DAT"), ".2_RNG.DAT.neu");
  EXPECT_EQ(creation_name("daten/2_RNG.DAT"), "daten/.2_RNG.DAT.neu");
}

TEST_F(CreationFilesTest, ALeftoverGoesButACreationGoingOnKeepsItsFile) {
  TempDir::write(".C.DAT.neu", "cut off");
  remove_creation_leftover("C.DAT");
  EXPECT_FALSE(fs::exists(".C.DAT.neu"));

  int handle = 0;
  ASSERT_EQ(create_under_creation_name("C.DAT", handle), 0);
  remove_creation_leftover("C.DAT");
  EXPECT_TRUE(fs::exists(".C.DAT.neu")) << "held by the creation";
  (void)platform::shared_close(handle);
}

TEST_F(CreationFilesTest, ALinkAtTheCreationNameIsNeverFollowedAndItsTargetStays) {
  // A link there is removed as a leftover; the file is made new beside it.
  TempDir::write("target", "not to be written");
  fs::create_symlink("target", ".C.DAT.neu");
  XSAM x;
  define(x);
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), 0);
  EXPECT_EQ(testing::file_bytes("target"), "not to be written");
  EXPECT_FALSE(fs::is_symlink("C.DAT"));
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size("C.DAT")), x.file_size());
  EXPECT_FALSE(fs::exists(fs::symlink_status(".C.DAT.neu")));
  x.CLOSE();
}

TEST_F(CreationFilesTest, AFileThatAppearsDuringTheCreationWinsAndIsOpened) {
  // Another program finished the same file first: its file is kept and opened, the own
  // creation goes.
  {
    XSAM other;
    define(other);
    other.OPEN_IO(false);
    ASSERT_EQ(other.error_code(), 0);
    vars::V_SET("c_key", 1, "erster");
    other.ADDREC();
    other.CLOSE();
    fs::rename("C.DAT", "HELD.DAT");
  }
  // The file comes back under its name once the creation has begun (the progress is
  // asked for ESC at every record).
  class Racing : public SilentProgress {
   public:
    bool escape_requested(const std::function<void()>&) override {
      if (fs::exists("HELD.DAT")) fs::rename("HELD.DAT", "C.DAT");
      return false;
    }
  } racing;
  platform::HeadlessConsole other_console;
  runtime::ScopedContext other_scope(other_console);
  testing::start_modules();
  vars::V_DEFLIST("c_key|S8],c_text|S12]");
  XSAM x;
  x.set_progress(racing);
  define(x);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  x.FIRST(1);
  EXPECT_EQ(vars::V_GET("c_key", 1), "erster  ");
  x.CLOSE();
  EXPECT_FALSE(fs::exists(".C.DAT.neu"));
}

}  // namespace
}  // namespace recfiles
