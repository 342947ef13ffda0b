// Record files between real processes: the sharing modes of an open file, and what another
// program committed between two opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using SharingTest = testing::SmallFileTest<testing::RecfilesTest>;

// Runs body in a child process with its own program context; its exit code comes back.
int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      testing::OtherProgram program;
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharingTest, AnOpenDataFileKeepsOtherProcessesOut) {
  {
    XSAM x;
    open(x);
    x.CLOSE();
  }
  for (bool shared : {false, true}) {
    XSAM x;
    x.INIT_OPEN("R.DAT", shared, true);
    ASSERT_EQ(x.error_code(), 0);
    // A second program: reading the definition is admitted only beside a shared open,
    // opening the file for work never.
    const int definition = in_child([] {
      XSAM y;
      y.INIT_EXISTING("R.DAT", true);
      return y.error_code() == 0 ? 0 : -y.error_code() - 300;
    });
    EXPECT_EQ(definition, shared ? 0 : 16) << shared;
    const int work = in_child([] {
      XSAM y;
      y.INIT_OPEN("R.DAT", true, true);
      return y.error_code() == 0 ? 0 : -y.error_code() - 300;
    });
    EXPECT_EQ(work, 16) << shared;
    x.CLOSE();
  }
  const int after = in_child([] {
    XSAM y;
    y.INIT_OPEN("R.DAT", false, true);
    return y.error_code() == 0 ? 0 : 1;
  });
  EXPECT_EQ(after, 0);
}

// The sharing modes keep a second writer out while a scan holds the file (above); what
// another program commits between two opens shows in the next open's scan, so nothing read
// in an earlier open is served again.
TEST_F(SharingTest, AScanSeesWhatAnotherProgramCommittedSinceItsLastOpen) {
  XSAM x;
  open(x);
  for (const char* name : {"B", "D"}) {
    vars::V_SET("r_name", 1, name);
    vars::V_SET("r_text", 1, "old");
    x.ADDREC();
  }
  x.CLOSE();
  auto scan = [&] {
    std::string seen;
    for (x.FIRST(1); x.error_code() == 0; x.PLUS())
      seen += vars::V_GET("r_name", 1).substr(0, 1) + "=" + vars::V_GET("r_text", 1) + " ";
    return seen;
  };
  auto other_program_adds_c = [] {
    XSAM y;
    y.INIT_OPEN("R.DAT", true, true);
    if (y.error_code() != 0) return -y.error_code() - 300;
    y.SUCHE(1, vars::V_PAD("D", 40));
    vars::V_SET("r_text", 1, "new");
    y.REWRITE();
    vars::V_SET("r_name", 1, "C");
    vars::V_SET("r_text", 1, "added");
    y.ADDREC();
    y.CLOSE();
    return y.error_code() == 0 ? 0 : 1;
  };
  x.OPEN_IO(true);
  ASSERT_EQ(x.error_code(), 0);
  x.FIRST(1);  // the scan has begun
  EXPECT_EQ(in_child(other_program_adds_c), 16);
  EXPECT_EQ(scan(), "B=old        D=old        ");
  x.CLOSE();
  EXPECT_EQ(in_child(other_program_adds_c), 0);
  x.OPEN_IO(true);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(scan(), "B=old        C=added      D=new        ");
}

}  // namespace
}  // namespace recfiles
