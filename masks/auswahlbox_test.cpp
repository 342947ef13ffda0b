#include "masks/auswahlbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace {

using runtime::key::extended;
namespace key = runtime::key;

const std::string kEnter = "\r", kEsc = "\x1b";
const std::string kUp = extended(key::kUp), kDown = extended(key::kDown),
                  kPgUp = extended(key::kPgUp), kPgDn = extended(key::kPgDn);

class AuswahlboxTest : public runtime::testing::RuntimeTest {
 protected:
  static std::uint8_t attribute_of(int role) {
    const int saved = runtime::ctx().rt.current_role;
    runtime::USE_ROLE(role);
    const std::uint8_t a = runtime::ctx().rt.attribute;
    runtime::USE_ROLE(saved);
    return a;
  }
  // A box at row 5, column 40 with n entries "Eintrag k" of value "Vk".
  static masks::AUSWAHLBOX box_with(int n) {
    masks::AUSWAHLBOX box("Interne Druckertreiber:", 5, 40, 35, 20);
    for (int k = 1; k <= n; ++k) box.add_entry("V" + std::to_string(k), "Eintrag " + std::to_string(k));
    return box;
  }
};

TEST_F(AuswahlboxTest, SevenEntriesPgDnSelectsTheLastAndEnterReturnsItsValue) {
  auto box = box_with(7);
  console.type({kPgDn, kEnter});
  const auto choice = box.run(1);
  EXPECT_EQ(choice.result, 0);
  EXPECT_EQ(choice.value, "V7");
  EXPECT_EQ(runtime::ctx().rt.current_role, 9);

  const std::string rule(35, '\xc4');
  EXPECT_EQ(row(5, 40, 37), "\xda" + rule + "\xbf");
  EXPECT_EQ(row(6, 40, 37), "\xb3" + std::string("Interne Druckertreiber:") + std::string(12, ' ') + "\xb3");
  EXPECT_EQ(row(7, 40, 37), "\xc3" + rule + "\xb4");
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    const std::string text = "Eintrag " + std::to_string(k);
    EXPECT_EQ(row(7 + k, 40, 37), "\xb3" + text + std::string(35 - text.size(), ' ') + "\xb3");
    EXPECT_EQ(runtime::cell_attr(7 + k, 41), attribute_of(k == 7 ? 28 : 22));
    EXPECT_EQ(runtime::cell_attr(7 + k, 75), attribute_of(k == 7 ? 28 : 22));
    EXPECT_EQ(runtime::cell_attr(7 + k, 40), attribute_of(20));
  }
  EXPECT_EQ(row(15, 40, 37), "\xc0" + rule + "\xd9");
  EXPECT_EQ(runtime::cell_attr(5, 40), attribute_of(20));
  // Nothing beyond the box was touched.
  EXPECT_EQ(row(16, 40, 37), std::string(37, ' '));
  EXPECT_EQ(row(5, 39, 1), " ");
}

TEST_F(AuswahlboxTest, KeysMoveTheSelectionWithinTheEntries) {
  struct Case {
    const char* name;
    int initial;
    std::vector<std::string> keys;
    int result;
    std::string value;
  };
  const Case cases[] = {
      {"Enter at once", 1, {kEnter}, 0, "V1"},
      {"initial entry 3", 3, {kEnter}, 0, "V3"},
      {"initial out of range starts at the first", 9, {kEnter}, 0, "V1"},
      {"initial 0 starts at the first", 0, {kEnter}, 0, "V1"},
      {"Up on the first entry stays", 1, {kUp, kEnter}, 0, "V1"},
      {"Down on the last entry stays", 7, {kDown, kEnter}, 0, "V7"},
      {"Down twice, Up once", 1, {kDown, kDown, kUp, kEnter}, 0, "V2"},
      {"PgUp goes to the first", 5, {kPgUp, kEnter}, 0, "V1"},
      {"other keys are ignored", 2, {"a", extended(59), " ", kEnter}, 0, "V2"},
      {"ESC keeps the selected value", 1, {kDown, kEsc}, 27, "V2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = box_with(7);
    for (const auto& k : c.keys) console.type_key(k);
    const auto choice = box.run(c.initial);
    EXPECT_EQ(choice.result, c.result);
    EXPECT_EQ(choice.value, c.value);
    EXPECT_EQ(console.keys_left(), 0u);
  }
  EXPECT_EQ(console.beeps(), 0);
}

TEST_F(AuswahlboxTest, WithoutEntriesNothingIsDrawnAndNoKeyRead) {
  const auto before = runtime::ctx().rt.image;
  auto box = box_with(0);
  const auto choice = box.run(1);
  EXPECT_EQ(choice.result, -1);
  EXPECT_EQ(choice.value, "");
  EXPECT_EQ(runtime::ctx().rt.image, before);
}

TEST_F(AuswahlboxTest, TakesAtMostTwentyEntries) {
  masks::AUSWAHLBOX box("Titel", 1, 0, 10, 7);
  for (int k = 1; k <= 21; ++k) box.add_entry("V" + std::to_string(k), "E" + std::to_string(k));
  EXPECT_EQ(box.entry_count(), 20);
  console.type({kPgDn, kEnter});
  EXPECT_EQ(box.run(1).value, "V20");
  // The bottom edge closes the twentieth entry.
  EXPECT_EQ(row(23, 0, 12), "\xb3" + std::string("E20") + std::string(7, ' ') + "\xb3");
  EXPECT_EQ(row(24, 0, 1), "\xc0");
}

TEST_F(AuswahlboxTest, EntryTextsAndTitleAreCutToTheWidth) {
  masks::AUSWAHLBOX box("Ein sehr langer Titel", 2, 10, 8, 7);
  box.add_entry("a", "1234567890");
  console.type({kEnter});
  box.run(1);
  EXPECT_EQ(row(3, 10, 11), "\xb3" + std::string("Ein sehr") + "\xb3 ");
  EXPECT_EQ(row(5, 10, 11), "\xb3" + std::string("12345678") + "\xb3 ");
}

}  // namespace
