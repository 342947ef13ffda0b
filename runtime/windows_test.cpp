#include "runtime/windows.h"

#include <gtest/gtest.h>

#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

using runtime::testing::RuntimeTest;
using Image = std::vector<std::uint8_t>;

class WindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fill_pattern();
    WINDOW_INIT(win);
  }

  // Every cell different from its neighbours in character and attribute, so that a cell
  // restored from the wrong place shows.
  static void fill_pattern() {
    auto& img = ctx().rt.image;
    for (int i = 0; i < platform::kCells; ++i) {
      img[2 * i] = static_cast<std::uint8_t>('!' + i % 90);
      img[2 * i + 1] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
    }
  }
  static Image image() { return {ctx().rt.image.begin(), ctx().rt.image.end()}; }
  static std::uint8_t ch_at(const Image& img, int r, int c) { return img[2 * (r * 80 + c)]; }
  static std::uint8_t attr_at(const Image& img, int r, int c) { return img[2 * (r * 80 + c) + 1]; }

  Window win;
};

struct OpenCase {
  const char* name;
  int column, row, width, height, frame, shadow;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class WindowOpenClose : public WindowTest, public ::testing::WithParamInterface<OpenCase> {};

// Open changes nothing outside the saved area (which never wraps into another row or
// leaves the image), and close puts back every cell and attribute, whatever was written
// into the window meanwhile.
TEST_P(WindowOpenClose, TouchesOnlyItsAreaAndRestoresIt) {
  const OpenCase& c = GetParam();
  const Image before = image();
  WINDOW_SIZE(c.width, c.height, c.frame, c.shadow, win);
  WINDOW_OPEN(c.column, c.row, "Titel des Fensters", win);
  EXPECT_TRUE(win.open);
  const Image shown = image();
  const int left = c.column > 0 ? c.column - 1 : c.column;
  for (int r = 0; r < 25; ++r) {
    for (int col = 0; col < 80; ++col) {
      const bool inside =
          r >= c.row && r <= c.row + c.height && col >= left && col < c.column + c.width;
      if (inside) continue;
      ASSERT_EQ(ch_at(shown, r, col), ch_at(before, r, col)) << r << "," << col;
      ASSERT_EQ(attr_at(shown, r, col), attr_at(before, r, col)) << r << "," << col;
    }
  }
  WINDOW_WRITE(1, 1, std::string("Text im Fenster").substr(0, std::max(c.width - 2, 0)), win);
  WINDOW_CLOSE(win);
  EXPECT_FALSE(win.open);
  EXPECT_EQ(image(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowOpenClose,
    ::testing::Values(
        OpenCase{"SingleNoShadow", 10, 5, 20, 5, 1, 0},
        OpenCase{"DoubleBlockShadow", 20, 3, 42, 7, 2, 7},
        OpenCase{"BlankRecolour", 30, 10, 15, 4, 3, 1},
        OpenCase{"ShadesLightShadow", 5, 12, 30, 6, 4, 4}, OpenCase{"Shade5", 1, 1, 10, 3, 5, 5},
        OpenCase{"Shade6", 40, 15, 12, 5, 6, 6}, OpenCase{"FullBlock", 60, 2, 19, 8, 7, 3},
        OpenCase{"NoFrame", 15, 8, 25, 6, 0, 2}, OpenCase{"UnknownStyles", 15, 8, 25, 6, 9, 9},
        OpenCase{"ColumnZero", 0, 0, 30, 6, 1, 7}, OpenCase{"RightEdge", 60, 5, 20, 5, 1, 7},
        OpenCase{"PastRightEdge", 70, 5, 20, 5, 2, 7}, OpenCase{"PastBottom", 20, 22, 30, 6, 1, 7},
        OpenCase{"BottomRightCorner", 75, 23, 10, 5, 4, 4},
        OpenCase{"NegativeRow", 10, -2, 20, 5, 1, 7},
        OpenCase{"FarOffScreen", 100, 40, 20, 5, 1, 7}, OpenCase{"OneByOne", 10, 10, 1, 1, 1, 7},
        OpenCase{"ZeroSize", 10, 10, 0, 0, 4, 7}),
    [](const ::testing::TestParamInfo<OpenCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(WindowTest, FrameShadowTitleAndFill) {
  WINDOW_SIZE(20, 5, 1, 4, win);
  WINDOW_OPEN(10, 5, "Drucker", win);
  EXPECT_EQ(row(5, 10, 20),
            "\xDA\xC4\xC4\xC4\xC4\xC4"
            "Drucker"
            "\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(row(r, 10, 20), "\xB3" + std::string(18, ' ') + "\xB3");
  EXPECT_EQ(row(9, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  // Frame and fill in role 7, title in role 8, shadow with role 31's raw attribute.
  EXPECT_EQ(cell_attr(5, 10), 0x70);
  EXPECT_EQ(cell_attr(5, 16), 0x4F);
  EXPECT_EQ(cell_attr(5, 22), 0x4F);
  EXPECT_EQ(cell_attr(5, 23), 0x70);
  EXPECT_EQ(cell_attr(7, 15), 0x70);
  for (int r = 6; r <= 10; ++r) {
    EXPECT_EQ(cell_char(r, 9), 0xB0) << r;
    EXPECT_EQ(cell_attr(r, 9), 0x09) << r;
  }
  EXPECT_EQ(row(10, 10, 19), std::string(19, '\xB0'));
  EXPECT_NE(cell_char(10, 29), 0xB0);
  EXPECT_NE(cell_char(5, 9), 0xB0);
  // The text role is selected for writing into the window.
  EXPECT_EQ(ctx().rt.current_role, 9);
}

struct FrameCase {
  int style;
  std::uint8_t corner, horizontal, vertical, corner_br;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "style " << c.style; }

class FrameStyles : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameStyles, Characters) {
  const FrameCase& c = GetParam();
  WINDOW_ROLES(12, 14, 31, 16, 10, win);  // frame 0x1F, fill 0x60, text 0x4E
  WINDOW_SIZE(10, 4, c.style, 0, win);
  WINDOW_OPEN(30, 10, "", win);
  EXPECT_EQ(cell_char(10, 30), c.corner);
  EXPECT_EQ(cell_char(10, 34), c.horizontal);
  EXPECT_EQ(cell_char(13, 35), c.horizontal);
  EXPECT_EQ(cell_char(11, 30), c.vertical);
  EXPECT_EQ(cell_char(12, 39), c.vertical);
  EXPECT_EQ(cell_char(13, 39), c.corner_br);
  const int frame_attr = c.style >= 1 && c.style <= 7 ? 0x1F : 0x4E;
  EXPECT_EQ(cell_attr(10, 30), frame_attr);
  EXPECT_EQ(cell_attr(12, 39), frame_attr);
  // The interior is always the fill role with blanks.
  EXPECT_EQ(cell_char(11, 31), ' ');
  EXPECT_EQ(cell_attr(12, 38), 0x60);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameStyles,
    ::testing::Values(FrameCase{1, 0xDA, 0xC4, 0xB3, 0xD9}, FrameCase{2, 0xC9, 0xCD, 0xBA, 0xBC},
                      FrameCase{3, ' ', ' ', ' ', ' '}, FrameCase{4, 0xB0, 0xB0, 0xB0, 0xB0},
                      FrameCase{5, 0xB1, 0xB1, 0xB1, 0xB1}, FrameCase{6, 0xB2, 0xB2, 0xB2, 0xB2},
                      FrameCase{7, 0xDB, 0xDB, 0xDB, 0xDB}, FrameCase{0, ' ', ' ', ' ', ' '},
                      FrameCase{8, ' ', ' ', ' ', ' '}),
    [](const auto& case_info) { return "Style" + std::to_string(case_info.param.style); });

TEST_F(WindowTest, RecolourShadowKeepsCharacters) {
  const Image before = image();
  WINDOW_SIZE(20, 5, 1, 1, win);
  WINDOW_OPEN(10, 5, "", win);
  for (int r = 6; r <= 10; ++r) {
    EXPECT_EQ(cell_char(r, 9), ch_at(before, r, 9));
    EXPECT_EQ(cell_attr(r, 9), 0x09);
  }
  EXPECT_EQ(cell_char(10, 20), ch_at(before, 10, 20));
  EXPECT_EQ(cell_attr(10, 20), 0x09);
}

TEST_F(WindowTest, NoShadowStylesLeaveTheShadowCells) {
  for (int style : {0, 2, 8, -1}) {
    fill_pattern();
    const Image before = image();
    WINDOW_SIZE(20, 5, 1, style, win);
    WINDOW_OPEN(10, 5, "", win);
    EXPECT_EQ(cell_attr(7, 9), attr_at(before, 7, 9)) << style;
    EXPECT_EQ(cell_attr(10, 15), attr_at(before, 10, 15)) << style;
    WINDOW_CLOSE(win);
  }
}

TEST_F(WindowTest, TitleIsCutToTheWidth) {
  WINDOW_SIZE(10, 3, 1, 0, win);
  WINDOW_OPEN(30, 5, "Ein viel zu langer Titel", win);
  EXPECT_EQ(row(5, 30, 10), "Ein viel z");
  EXPECT_EQ(cell_attr(5, 39), 0x4F);
}

TEST_F(WindowTest, ColumnZeroSavesAndShadowsNoColumnToTheLeft) {
  const Image before = image();
  WINDOW_SIZE(20, 5, 1, 7, win);
  WINDOW_OPEN(0, 3, "", win);
  ASSERT_EQ(win.save_buffer.size(), 20u * 6u * 2u + 4u);
  EXPECT_EQ(win.save_buffer[0], 0);
  EXPECT_EQ(win.save_buffer[1], 3);
  EXPECT_EQ(win.save_buffer[2], 20);
  EXPECT_EQ(win.save_buffer[3], 6);
  // Column -1 would be the last cells of the rows above.
  for (int r = 2; r <= 8; ++r) {
    EXPECT_EQ(cell_char(r, 79), ch_at(before, r, 79)) << r;
    EXPECT_EQ(cell_attr(r, 79), attr_at(before, r, 79)) << r;
  }
  EXPECT_EQ(row(8, 0, 19), std::string(19, '\xDB'));
}

TEST_F(WindowTest, SaveSizeOfA42By7Window) {
  WINDOW_SIZE(42, 7, 2, 0, win);
  WINDOW_OPEN(19, 9, "Druckerfehler", win);
  ASSERT_EQ(win.save_buffer.size(), 43u * 8u * 2u + 4u);
  EXPECT_EQ((Image{win.save_buffer.begin(), win.save_buffer.begin() + 4}), (Image{18, 9, 43, 8}));
}

TEST_F(WindowTest, SaveBufferIsReusedAndGrown) {
  const Image before = image();
  WINDOW_SIZE(42, 7, 1, 0, win);
  WINDOW_OPEN(19, 9, "", win);
  WINDOW_CLOSE(win);
  const std::size_t capacity = win.save_buffer.capacity();
  const std::uint8_t* data = win.save_buffer.data();
  ASSERT_GE(capacity, 692u);

  WINDOW_SIZE(20, 5, 1, 0, win);
  WINDOW_OPEN(5, 5, "", win);
  EXPECT_EQ(win.save_buffer.size(), 21u * 6u * 2u + 4u);
  EXPECT_EQ(win.save_buffer.capacity(), capacity);
  EXPECT_EQ(win.save_buffer.data(), data);
  WINDOW_CLOSE(win);
  EXPECT_EQ(image(), before);

  WINDOW_SIZE(70, 20, 1, 0, win);
  WINDOW_OPEN(5, 2, "", win);
  EXPECT_EQ(win.save_buffer.size(), 71u * 21u * 2u + 4u);
  EXPECT_GE(win.save_buffer.capacity(), 71u * 21u * 2u + 4u);
  WINDOW_CLOSE(win);
  EXPECT_EQ(image(), before);
}

TEST_F(WindowTest, ClosingTwiceDoesNotPaintAStaleBackground) {
  WINDOW_OPEN(10, 5, "", win);
  WINDOW_CLOSE(win);
  FILL_AREA(0, 0, 80, 25, 12, 'Z');
  const Image drawn = image();
  WINDOW_CLOSE(win);
  EXPECT_EQ(image(), drawn);
}

TEST_F(WindowTest, OpeningAnOpenWindowMovesIt) {
  const Image before = image();
  WINDOW_OPEN(10, 5, "", win);
  WINDOW_OPEN(15, 8, "", win);
  EXPECT_EQ(cell_char(8, 15), 0xDA);
  EXPECT_EQ(cell_char(5, 10), ch_at(before, 5, 10));
  WINDOW_CLOSE(win);
  EXPECT_EQ(image(), before);
}

TEST_F(WindowTest, InitAndRoles) {
  win.width = 3;
  win.text_role = 1;
  WINDOW_INIT(win);
  EXPECT_EQ(win.width, 20);
  EXPECT_EQ(win.height, 5);
  EXPECT_EQ(win.frame_style, 1);
  EXPECT_EQ(win.shadow_style, 0);
  EXPECT_EQ(win.text_role, 9);
  EXPECT_FALSE(win.open);

  WINDOW_ROLES(-1, 0, 5, -3, 0, win);
  EXPECT_EQ(win.frame_role, 7);
  EXPECT_EQ(win.fill_role, 0);
  EXPECT_EQ(win.shadow_role, 5);
  EXPECT_EQ(win.text_role, 9);
  EXPECT_EQ(win.title_role, 8);  // the title role changes only for values above 0
  WINDOW_ROLES(1, 2, 3, 4, 10, win);
  EXPECT_EQ(win.frame_role, 1);
  EXPECT_EQ(win.text_role, 4);
  EXPECT_EQ(win.title_role, 10);
}

TEST_F(WindowTest, WriteAndTextRole) {
  WINDOW_OPEN(10, 5, "", win);
  WINDOW_TEXT_ROLE(16, win);
  EXPECT_EQ(win.text_role, 16);
  WINDOW_WRITE(2, 3, "Hallo", win);
  EXPECT_EQ(row(7, 13, 5), "Hallo");
  EXPECT_EQ(cell_attr(7, 13), 0x4E);
}

// A window near the right edge: its text stops at column 79 instead of running on at the
// start of the next row, outside the window and its saved background.
TEST_F(WindowTest, WriteStopsAtTheScreenEdge) {
  const Image before = image();
  WINDOW_SIZE(20, 5, 1, 0, win);
  WINDOW_OPEN(70, 5, "", win);
  WINDOW_WRITE(1, 1, "abcdefghijklmnop", win);
  EXPECT_EQ(row(6, 71, 9), "abcdefghi");
  EXPECT_EQ(cell_char(7, 0), ch_at(before, 7, 0));
  WINDOW_WRITE(-7, 0, "x", win);
  WINDOW_WRITE(1, -80, "x", win);
  WINDOW_CLOSE(win);
  EXPECT_EQ(image(), before);
}

TEST_F(WindowTest, SaveAreaKeepsTheOnScreenPart) {
  std::vector<std::uint8_t> buffer;
  SAVE_AREA(buffer, 75, 20, 10, 10);
  ASSERT_EQ(buffer.size(), 5u * 5u * 2u + 4u);
  EXPECT_EQ((Image{buffer.begin(), buffer.begin() + 4}), (Image{75, 20, 5, 5}));
  EXPECT_EQ(buffer[4], cell_char(20, 75));
  EXPECT_EQ(buffer[5], cell_attr(20, 75));
  EXPECT_EQ(buffer.back(), cell_attr(24, 79));

  const Image before = image();
  FILL_AREA(70, 18, 20, 20, 12, '#');
  RESTORE_AREA(buffer);
  for (int r = 20; r < 25; ++r)
    for (int c = 75; c < 80; ++c) EXPECT_EQ(cell_attr(r, c), attr_at(before, r, c));
  EXPECT_EQ(cell_char(19, 75), '#');
}

TEST_F(WindowTest, RestoreAreaRefusesABadHeader) {
  const Image before = image();
  std::vector<std::uint8_t> wide(4 + 40, 'x');
  wide[0] = 70, wide[1] = 0, wide[2] = 20, wide[3] = 1;  // reaches past column 79
  RESTORE_AREA(wide);
  std::vector<std::uint8_t> short_buffer = {0, 0, 10, 10, 'x', 7};
  RESTORE_AREA(short_buffer);
  RESTORE_AREA({});
  EXPECT_EQ(image(), before);
}

TEST_F(WindowTest, FillAreaUsesTheRawAttributeAndClips) {
  FILL_AREA(-5, -5, 10, 10, 8, '*');
  EXPECT_EQ(row(4, 0, 6), "*****" + std::string(1, static_cast<char>(ch_at(image(), 4, 5))));
  EXPECT_EQ(cell_attr(0, 0), 0x4F);
  EXPECT_NE(cell_char(5, 0), '*');
}

class MonoWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    start({"MONO"});
    fill_pattern();
    WINDOW_INIT(win);
  }
};

// The monochrome pair goes into the cells as it is: role 10 (15 on 0) stays bright,
// where drawing in the role would reduce it to 7 on 0.
TEST_F(MonoWindowTest, FillAreaSkipsTheMonochromeReduction) {
  FILL_AREA(0, 0, 3, 1, 10, ' ');
  EXPECT_EQ(cell_attr(0, 0), 0x0F);
  EXPECT_EQ(role_raw_attribute(10), 0x0F);
  WINDOW_ROLES(10, 10, 31, 9, 10, win);
  WINDOW_OPEN(10, 5, "", win);
  EXPECT_EQ(cell_attr(5, 10), 0x07);  // frame drawn in the role: reduced
  EXPECT_EQ(cell_attr(6, 11), 0x0F);  // fill: raw
}

}  // namespace
}  // namespace runtime
