// The module start: STANDARDMASKE exists once MASKED2 has started, per context.
#include <gtest/gtest.h>

#include <stdexcept>

#include "masks/masks.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "runtime/testing.h"
#include "vars/vars.h"

namespace masks {
namespace {

using runtime::testing::RuntimeTest;

class Masked2StartTest : public RuntimeTest {
 protected:
  void SetUp() override {}  // each test starts the modules itself
};

TEST_F(Masked2StartTest, StartProcedureCreatesTheStandardMask) {
  runtime::ctx().rt.arguments = {"/DIAG"};
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  vars::VARS_INIT();
  EXPECT_THROW(STANDARDMASKE(), std::logic_error);
  MASKED2_INIT();
  EXPECT_THROW(STANDARDMASKE(), std::logic_error) << "created by the start, not by the registration";
  console.type({" "});  // the diagnostic start asks for ESC to stop
  runtime::RUN_MODULES("KORVALIS", "");
  EXPECT_NE(console.stdout_text().find("USE MODUL:MASKED2  Version 2.20 vom 04.07.93"), std::string::npos)
      << console.stdout_text();
  MASKE& m = STANDARDMASKE();
  EXPECT_EQ(m.max_lines, 25);
  EXPECT_EQ(m.max_fields, 100);
  EXPECT_EQ(&STANDARDMASKE(), &m);
  // Usable at once: the variables module started before it.
  MASKE_TEXT(m, 0, 0, "Datum\\ Heute: |@datum] \\");
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.field_count, 1);
}

TEST_F(Masked2StartTest, EveryContextHasItsOwnStandardMask) {
  start({});
  vars::vars_start();
  masked2_start();
  MASKE_TEXT(STANDARDMASKE(), 0, 0, "eins\\");
  {
    platform::HeadlessConsole other;
    runtime::ScopedContext other_scope(other);
    EXPECT_THROW(STANDARDMASKE(), std::logic_error);
  }
  EXPECT_EQ(STANDARDMASKE().lines[0].text, "eins");
}

}  // namespace
}  // namespace masks
