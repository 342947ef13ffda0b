#include <gtest/gtest.h>

#include "platform/date.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "runtime/testing.h"
#include "vars/state.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

TEST_F(VarsTest, DatumIsTodayWithZeros) {
  EXPECT_EQ(V_GET("datum", 0), runtime::testing::two_digit_date(platform::today()));
  EXPECT_EQ(V_FIND("datum"), 1);
  const Descriptor datum = V_DESC("datum");
  EXPECT_EQ(datum.type_code, kTypeT);
  EXPECT_EQ(datum.element_size, 8);
  EXPECT_EQ(datum.store_offset, 1);
}

TEST_F(VarsTest, StartingAgainBeginsWithAnEmptyTable) {
  V_DEFLIST("a|S100],b|S5]");
  vars_start();
  EXPECT_EQ(V_FIND("a"), 0);
  EXPECT_EQ(V_FIND("datum"), 1);
  V_DEFINE("c", "S1]");
  EXPECT_EQ(V_DESC("c").store_offset, 9);
  EXPECT_EQ(V_FIND("c"), 2);
}

// The module started the way a program starts it, after the runtime's two modules.
class ProgramStartTest : public VarsTest {
 protected:
  void SetUp() override {}
};

TEST_F(ProgramStartTest, VarsInitRegistersTheStartWithItsBanner) {
  runtime::ctx().rt.arguments = {"/DIAG"};
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  VARS_INIT();
  console.type({"x"});  // the diagnostic listing waits for a key before the modules start
  runtime::RUN_MODULES("TEST", "Test");
  EXPECT_NE(console.stdout_text().find("USE MODUL:VARS     Version 2.20 vom 04.07.93"),
            std::string::npos);
  EXPECT_EQ(V_FIND("datum"), 1);
  EXPECT_NE(V_GET("datum", 0), std::string(8, ' '));
}

TEST_F(VarsTest, OutOfMemoryEndsTheProgramWithItsMessage) {
  console.type({"x"});
  try {
    report_out_of_memory();
    FAIL() << "the program went on";
  } catch (const runtime::ProgramEnd& e) {
    EXPECT_EQ(e.exit_code, 0);
  }
  EXPECT_EQ(console.keys_left(), 0u);
  int r = 0;
  while (r < 24 && row_at_wait(r).empty()) ++r;
  EXPECT_EQ(row_at_wait(r), "Fehler beim Initialisieren der Speicherverwaltung: OUT OF MEMORY");
  EXPECT_EQ(row_at_wait(r + 1), "Programm gestoppt!");
  EXPECT_EQ(row_at_wait(r + 2), "");
}

}  // namespace
}  // namespace vars
