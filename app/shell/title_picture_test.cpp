#include "app/shell/title_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "runtime/keys.h"

namespace app {
namespace {

using Plane = std::vector<std::uint8_t>;
using Planes = std::array<Plane, kPlaneCount>;

// ---- a test encoder of CVS files -------------------------------------------------------------

void put_run(std::string& out, std::uint8_t value, std::size_t count) {
  out += static_cast<char>(kRunMark);
  out += static_cast<char>(value);
  out += static_cast<char>(count & 0xFF);
  out += static_cast<char>(count >> 8);
}

// Runs of four or more bytes, and every 81h, become runs; the rest stands as it is.
std::string compress(const Plane& plane) {
  std::string out;
  for (std::size_t i = 0; i < plane.size();) {
    std::size_t run = 1;
    while (i + run < plane.size() && plane[i + run] == plane[i] && run < 0xFFFF) ++run;
    if (run >= 4 || plane[i] == kRunMark) {
      put_run(out, plane[i], run);
    } else {
      out.append(run, static_cast<char>(plane[i]));
    }
    i += run;
  }
  return out;
}

std::string word(std::size_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::array<Rgb, 16> test_palette() {
  std::array<Rgb, 16> p;
  for (int c = 0; c < 16; ++c)
    p[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c * 4),
                                      static_cast<std::uint8_t>(63 - c * 4),
                                      static_cast<std::uint8_t>(c * 13 % 64)};
  return p;
}

// A file of already compressed planes; lengths may be given apart from the data.
std::string cvs_file(const std::array<std::string, kPlaneCount>& packed,
                     const std::array<Rgb, 16>& palette = test_palette(),
                     std::array<std::size_t, kPlaneCount> lengths = {0, 0, 0, 0}) {
  std::string f(kCvsSignature);
  f += "\x07\x09";  // unused
  for (int k = 0; k < kPlaneCount; ++k)
    f += word(lengths[static_cast<std::size_t>(k)] != 0
                  ? lengths[static_cast<std::size_t>(k)]
                  : packed[static_cast<std::size_t>(k)].size());
  for (const Rgb& c : palette) {
    f += static_cast<char>(c.blue);
    f += static_cast<char>(c.green);
    f += static_cast<char>(c.red);
    f += '\x55';  // unused
  }
  for (const auto& p : packed) f += p;
  return f;
}

std::string cvs_file(const Planes& planes) {
  return cvs_file(
      {compress(planes[0]), compress(planes[1]), compress(planes[2]), compress(planes[3])});
}

// Every colour in bands and blocks, with single pixels that keep some bytes from forming runs.
int pattern_colour(int x, int y) {
  int c = (x / 40 + y / 30) % 16;
  if ((x * 7 + y * 3) % 211 == 0) c = (c + 5) % 16;
  return c;
}

Planes planes_of(int (*colour)(int, int)) {
  Planes planes;
  for (auto& p : planes) p.assign(kPlaneBytes, 0);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x)
      for (int k = 0; k < kPlaneCount; ++k)
        if ((colour(x, y) >> k) & 1)
          planes[static_cast<std::size_t>(k)][static_cast<std::size_t>(y * 80 + x / 8)] |=
              static_cast<std::uint8_t>(0x80 >> (x % 8));
  return planes;
}

// A plane of bytes that never repeat and hold no 81h: it compresses to itself.
Plane noise_plane() {
  Plane p(kPlaneBytes);
  std::uint32_t s = 12345;
  for (std::size_t i = 0; i < p.size(); ++i) {
    do {
      s = s * 1103515245 + 12345;
      p[i] = static_cast<std::uint8_t>(s >> 16);
    } while (p[i] == kRunMark || (i > 0 && p[i] == p[i - 1]));
  }
  return p;
}

Plane zeros() { return Plane(kPlaneBytes, 0); }

// ---- the reader --------------------------------------------------------------------------------

TEST(CvsReaderTest, GoodFileGivesItsPlanesPaletteAndPixels) {
  const Planes planes = planes_of(pattern_colour);
  const std::optional<TitlePicture> picture = decode_cvs(cvs_file(planes));
  ASSERT_TRUE(picture);
  for (int k = 0; k < kPlaneCount; ++k) EXPECT_EQ(picture->planes[k], planes[k]) << "plane " << k;
  EXPECT_EQ(picture->palette, test_palette());
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {23, 0}, {321, 217}})
    EXPECT_EQ(picture->colour(x, y), pattern_colour(x, y)) << x << "," << y;
}

TEST(CvsReaderTest, DamagedFilesAreNotShown) {
  const Planes planes = planes_of(pattern_colour);
  const std::string good = cvs_file(planes);
  ASSERT_TRUE(decode_cvs(good));

  std::array<std::string, kPlaneCount> packed = {compress(planes[0]), compress(planes[1]),
                                                 compress(planes[2]), compress(planes[3])};
  std::array<Rgb, 16> bright = test_palette();
  bright[7].green = 64;
  const std::size_t last = packed[3].size();
  // A plane of 35001 bytes: every byte stands for itself, one more is a run of 0 at the end.
  const std::string long_plane =
      std::string(reinterpret_cast<const char*>(noise_plane().data()), 34997) +
      std::string("\x81\x00\x00\x00", 4);
  const std::string limit_plane = long_plane.substr(1);

  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"last signature byte not 1Ah", good.substr(0, 18) + "\x1b" + good.substr(19)},
      {"signature in other case", "WUKA" + good.substr(4)},
      {"header cut before the palette ends", good.substr(0, kCvsHeaderBytes - 1)},
      {"last plane longer than the rest of the file",
       cvs_file(packed, test_palette(), {0, 0, 0, last + 1})},
      {"file cut in the last plane", good.substr(0, good.size() - 1)},
      {"plane of 35001 bytes", cvs_file({long_plane, "", "", ""})},
      {"intensity above 63", cvs_file(packed, bright)},
      {"run cut off by the end of its plane",
       cvs_file({std::string("\x11\x81\x22\x05", 4), "", "", ""})},
  };
  EXPECT_EQ(limit_plane.size(), kMaxPlaneBytes);
  EXPECT_TRUE(decode_cvs(cvs_file({limit_plane, "", "", ""}))) << "35000 bytes are allowed";
  for (const auto& c : cases) EXPECT_FALSE(decode_cvs(c.file)) << c.name;
}

TEST(CvsReaderTest, RunsExpandAsTheyAreWritten) {
  // Plane 0: a run of 0 writes nothing, then two bytes, the data byte 81h as a run of 1, a
  // run of three. Plane 1: one run far beyond the plane's end, which is dropped. Plane 2
  // holds less than a plane: the rest stays 0. Plane 3 is checked behind the long run.
  std::string p0;
  put_run(p0, 0xAA, 0);
  p0 += "\x11\x22";
  put_run(p0, 0x81, 1);
  put_run(p0, 0x33, 3);
  std::string p1;
  put_run(p1, 0xFF, 0xFFFF);
  const std::string p2 = "\x44";
  const std::string p3 = compress(noise_plane());
  ASSERT_EQ(p3.size(), kPlaneBytes) << "noise stands as itself";
  // Too long for one plane: its first 35000 bytes.
  const std::string p3_cut = p3.substr(0, kMaxPlaneBytes);
  const std::optional<TitlePicture> picture = decode_cvs(cvs_file({p0, p1, p2, p3_cut}));
  ASSERT_TRUE(picture);
  Plane want0 = zeros();
  want0[0] = 0x11, want0[1] = 0x22, want0[2] = 0x81, want0[3] = want0[4] = want0[5] = 0x33;
  EXPECT_EQ(picture->planes[0], want0);
  EXPECT_EQ(picture->planes[1], Plane(kPlaneBytes, 0xFF));
  Plane want2 = zeros();
  want2[0] = 0x44;
  EXPECT_EQ(picture->planes[2], want2);
  Plane want3 = noise_plane();
  std::fill(want3.begin() + static_cast<std::ptrdiff_t>(kMaxPlaneBytes), want3.end(), 0);
  EXPECT_EQ(picture->planes[3], want3);
}

TEST(CvsReaderTest, FileIsReadFromDiskOrNotAtAll) {
  runtime::testing::TempDir dir;
  EXPECT_FALSE(read_cvs_file("TITELD.CVS"));
  const std::string file = cvs_file(planes_of(pattern_colour));
  runtime::testing::TempDir::write("titeld.cvs", file + "anything after the planes");
  const std::optional<TitlePicture> picture = read_cvs_file("TITELD.CVS");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels(), decode_cvs(file)->pixels());
}

// ---- the picture handed to the console -------------------------------------------------------

TEST(PictureTest, TheConsoleGetsThePixelsAndTheColoursOfTheFile) {
  const std::optional<TitlePicture> picture = decode_cvs(cvs_file(planes_of(pattern_colour)));
  ASSERT_TRUE(picture);
  const platform::Picture shown = picture_of(*picture);
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
  ASSERT_EQ(shown.pixels.size(), 640u * 480u);
  std::size_t wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (shown.pixels[static_cast<std::size_t>(y * 640 + x)] != pattern_colour(x, y)) ++wrong;
  EXPECT_EQ(wrong, 0u);
  const std::array<Rgb, 16> palette = test_palette();
  EXPECT_EQ(shown.palette, std::vector<Rgb>(palette.begin(), palette.end()));
}

// ---- showing it at start ----------------------------------------------------------------------

class PictureConsole : public platform::HeadlessConsole {
 public:
  explicit PictureConsole(bool sixel) : sixel_(sixel) {}
  bool shows_pictures() override {
    ++asked;
    return sixel_;
  }
  void show_picture(const platform::Picture& p) override {
    shown.push_back(p);
    modules_started_at_show = runtime::ctx().rt.started;
    presents_at_show = presents();
  }
  int asked = 0;
  std::vector<platform::Picture> shown;
  bool modules_started_at_show = true;
  int presents_at_show = -1;

 private:
  bool sixel_;
};

class ShowTitlePictureTest : public ::testing::Test {
 protected:
  void write_good() {
    runtime::testing::TempDir::write("TITELD.CVS", cvs_file(planes_of(pattern_colour)));
  }
  runtime::testing::TempDir dir;
};

TEST_F(ShowTitlePictureTest, SixelTerminalShowsThePictureAndWaitsForOneKey) {
  write_good();
  for (const std::string& key : {std::string("x"), runtime::key::extended(runtime::key::kF1)}) {
    PictureConsole console(true);
    runtime::ScopedContext scope(console);
    console.type({key, "y"});
    SHOW_TITLE_PICTURE("TITELD.CVS");
    ASSERT_EQ(console.shown.size(), 1u);
    EXPECT_EQ(console.shown[0].pixels, read_cvs_file("TITELD.CVS")->pixels());
    EXPECT_EQ(console.keys_left(), 1u) << "exactly one key, an extended one whole";
    EXPECT_EQ(console.presents(), console.presents_at_show + 1) << "the text screen comes back";
  }
}

TEST_F(ShowTitlePictureTest, OtherTerminalsAndBadFilesGoOnAtOnce) {
  const struct {
    const char* name;
    bool sixel;
    std::string file;  // empty: no file
    int asked;
  } cases[] = {
      {"no sixel graphics", false, cvs_file(planes_of(pattern_colour)), 1},
      {"no file: the terminal is not even asked", true, "", 0},
      {"wrong signature", true, "x" + cvs_file(planes_of(pattern_colour)).substr(1), 1},
      {"file cut short", true, cvs_file(planes_of(pattern_colour)).substr(0, 500), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("TITELD.CVS");
    if (!c.file.empty()) runtime::testing::TempDir::write("TITELD.CVS", c.file);
    PictureConsole console(c.sixel);
    runtime::ScopedContext scope(console);
    SHOW_TITLE_PICTURE("TITELD.CVS");  // no key queued: a wait would fail the test
    EXPECT_TRUE(console.shown.empty());
    EXPECT_EQ(console.asked, c.asked);
  }
}

TEST_F(ShowTitlePictureTest, ProgramShowsItBeforeTheModulesStart) {
  write_good();
  {
    // The files exist already: creating them would take the typed keys as it looks for ESC.
    testing::OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  PictureConsole console(true);
  console.type({" ", "x"});
  const auto menu = [] {
    runtime::CLEAR_SCREEN();
    runtime::WRITE_AT(4, 0, "menu");
    runtime::WAIT_KEY();
  };
  EXPECT_EQ(runtime::run_with_console(console, {}, [&] { run_session(menu); }), 0);
  ASSERT_EQ(console.shown.size(), 1u);
  EXPECT_FALSE(console.modules_started_at_show);
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_EQ(console.images_at_waits().size(), 2u) << "picture, menu";
  EXPECT_EQ(testing::image_row(console.images_at_waits()[1], 4, 0, 4), "menu");
}

}  // namespace
}  // namespace app
