// Test support for MASKED2: the runtime, VARS and MASKED2 started on a headless console,
// with a few variables shaped like the application's. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/masks.h"
#include "runtime/screen.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace masks::testing {

inline constexpr const char* kTestVariables =
    "ku_such|S20],ku_name|S30],ku_adr|S40[6],ku_nr|N5],ma_stat|N1],ma_kuid|S6],"
    "ma_dat|T3[4],a|S5],b|S5],c|S5],d|S5],e|S5],nr|N3],text|S12]";

class MaskTest : public vars::testing::VarsTest {
 protected:
  void SetUp() override {
    VarsTest::SetUp();
    declare();
  }
  void declare() {
    vars::V_DEFLIST(kTestVariables);
    masked2_start();
  }

  // Builds a mask at column, row from a title and body lines into m.
  static void build(MASKE& m, int column, int row, std::string_view title,
                    const std::vector<std::string>& body) {
    MASKE_BEGINN(m, column, row, title);
    for (const auto& line : body) MASKE_ZEILE(m, line);
  }

  // The attribute a role gives on this display, as the screen module computes it.
  static int attribute_of(int role) {
    runtime::USE_ROLE(role);
    return runtime::ctx().rt.attribute;
  }

  // Row r of the image the user saw at the latest key wait.
  std::string row_seen(int r, int column = 0, int count = 80) const {
    const auto& waits = console.images_at_waits();
    if (waits.empty()) return {};
    std::string text;
    for (int c = column; c < column + count && c < 80; ++c)
      text.push_back(static_cast<char>(waits.back()[static_cast<std::size_t>(2 * (r * 80 + c))]));
    return text;
  }
};

// The same on a display started with "MONO": colour flag 0.
class MonoMaskTest : public MaskTest {
 protected:
  void SetUp() override {
    start({"MONO"});
    vars::vars_start();
    declare();
  }
};

}  // namespace masks::testing
