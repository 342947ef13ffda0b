// Test support for the screen callback: the record-file modules started with the
// program's boxes installed. Include only from tests.
#pragma once

#include "recfiles/recfiles_testing.h"
#include "recfiles/screen/screen.h"

namespace recfiles::testing {

class ScreenTest : public RecfilesTest {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    install_screen_progress();
  }
};

}  // namespace recfiles::testing
