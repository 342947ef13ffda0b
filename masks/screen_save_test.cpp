#include "masks/screen_save.h"

#include <gtest/gtest.h>

#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace {

using ScreenSaveTest = runtime::testing::RuntimeTest;

TEST_F(ScreenSaveTest, PutsBackCharactersAndAttributesAndReleasesTheBuffer) {
  runtime::USE_ROLE(16);
  runtime::WRITE_AT(0, 0, "erste Zeile");
  runtime::USE_ROLE(28);
  runtime::WRITE_AT(24, 70, "letzte Zeile");
  const auto before = runtime::ctx().rt.image;

  masks::ScreenBuffer buffer;
  masks::BILDSCHIRM_SICHERN(buffer);
  ASSERT_TRUE(buffer);
  runtime::CLEAR_SCREEN_COLOURS(14, 1);
  runtime::WRITE_AT(12, 10, "darueber");
  ASSERT_NE(runtime::ctx().rt.image, before);

  masks::BILDSCHIRM_ZURUECK(buffer);
  EXPECT_EQ(runtime::ctx().rt.image, before);
  EXPECT_FALSE(buffer);
}

TEST_F(ScreenSaveTest, RestoringWithoutASavedScreenChangesNothing) {
  runtime::WRITE_AT(3, 3, "bleibt");
  const auto before = runtime::ctx().rt.image;
  masks::ScreenBuffer buffer;
  masks::BILDSCHIRM_ZURUECK(buffer);
  EXPECT_EQ(runtime::ctx().rt.image, before);
}

TEST_F(ScreenSaveTest, ASecondSaveReplacesTheFirst) {
  masks::ScreenBuffer buffer;
  runtime::WRITE_AT(1, 0, "eins");
  masks::BILDSCHIRM_SICHERN(buffer);
  runtime::WRITE_AT(1, 0, "zwei");
  const auto second = runtime::ctx().rt.image;
  masks::BILDSCHIRM_SICHERN(buffer);
  runtime::WRITE_AT(1, 0, "drei");
  masks::BILDSCHIRM_ZURUECK(buffer);
  EXPECT_EQ(runtime::ctx().rt.image, second);
}

}  // namespace
