#include "platform/terminal_sixel.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/terminal_pty.h"
#include "platform/terminal_session.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::Pty;

TEST(DeviceAttributesTest, SixelIsAttributeFourOfACompleteReply) {
  const struct {
    const char* bytes;
    std::optional<bool> sixel;
  } cases[] = {
      {"\x1b[?62;4;22c", true},     {"\x1b[?4c", true},      {"\x1b[?64;1;2;6;9;15;4c", true},
      {"\x1b[?1;2c", false},                               // a VT100 with advanced video
      {"\x1b[?64;14;24c", false},                          // 14 and 24 are not 4
      {"\x1b[?c", false},           {"\x9b?63;4c", true},  // the 8-bit introducer
      {"x\x1b[A\x1b[?62;4c", true},                        // a key typed before the reply
      {"\x1b[?62;4", std::nullopt},                        // still arriving
      {"\x1b[?62;", std::nullopt},  {"\x1b[", std::nullopt}, {"", std::nullopt},
      {"\x1b[62;4c", std::nullopt},  // no "?": not this reply
  };
  for (const auto& c : cases)
    EXPECT_EQ(sixel_in_device_attributes(c.bytes), c.sixel)
        << ::testing::PrintToString(std::string(c.bytes));
}

// Answers the device attributes question with reply once it has been asked.
class Answerer {
 public:
  Answerer(Pty& pty, std::string reply)
      : thread_([&pty, reply] {
          if (pty.wait_for("\x1b[c", 0, 5s) && !reply.empty()) pty.type(reply);
        }) {}
  ~Answerer() { thread_.join(); }

 private:
  std::thread thread_;
};

// The reply comes without a line end: the console reads its terminal in raw mode.
void make_raw(const Pty& pty) {
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  ::cfmakeraw(&t);
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &t), 0);
}

TEST(AskForSixelTest, TerminalAnswersDecide) {
  const struct {
    const char* reply;
    bool sixel;
  } cases[] = {{"\x1b[?62;4;22c", true}, {"\x1b[?1;2c", false}, {"ab\x1b[?63;4c", true}};
  for (const auto& c : cases) {
    Pty pty(25, 80);
    make_raw(pty);
    Answerer answer(pty, c.reply);
    EXPECT_EQ(ask_for_sixel(pty.slave(), pty.slave(), 2s), c.sixel)
        << ::testing::PrintToString(std::string(c.reply));
  }
}

TEST(AskForSixelTest, SilentTerminalCostsOnlyTheWait) {
  Pty pty(25, 80);
  make_raw(pty);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ask_for_sixel(pty.slave(), pty.slave(), 100ms));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 100ms);
  EXPECT_LT(took, 2s);
  EXPECT_TRUE(pty.wait_for("\x1b[c")) << "the question was sent";
}

class SixelConsoleTest : public ::testing::Test {
 protected:
  void open(std::string reply) {
    pty = std::make_unique<Pty>(25, 80);
    TerminalOptions o;
    o.in_fd = pty->slave();
    o.out_fd = pty->slave();
    o.term = "xterm-256color";
    o.handle_signals = false;
    auto session = open_terminal_session(o);
    terminal = session.get();
    answer = std::make_unique<Answerer>(*pty, std::move(reply));
    console = with_sixel_pictures(std::move(session), pty->slave(), pty->slave());
  }
  void TearDown() override {
    answer.reset();
    console.reset();
  }

  static std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }

  std::unique_ptr<Pty> pty;
  TerminalConsole* terminal = nullptr;
  std::unique_ptr<Answerer> answer;
  std::unique_ptr<Console> console;
};

TEST_F(SixelConsoleTest, PictureGoesOnTheProgramsScreenAndTheNextImageRedrawsAll) {
  open("\x1b[?62;4c");
  ASSERT_TRUE(console->shows_pictures());
  EXPECT_TRUE(console->shows_pictures());
  // 4 x 6 pixels of colour 1, full red, after the black colour 0.
  const Picture red{4, 6, std::vector<std::uint8_t>(24, 1), {Rgb{0, 0, 0}, Rgb{63, 0, 0}}};
  const std::string picture = "\x1bPq\"1;1;4;6#0;2;0;0;0#1;2;100;0;0#1!4~\x1b\\";
  console->show_picture(red);
  pty->sync();
  const std::string out = pty->output();
  EXPECT_EQ(count(out, "\x1b[c"), 1u) << "asked once";
  const std::size_t alternate = out.find("\x1b[?1049h");
  const std::size_t shown = out.find("\x1b[H" + picture);
  ASSERT_NE(alternate, std::string::npos) << "the picture does not spoil the shell's screen";
  ASSERT_NE(shown, std::string::npos);
  EXPECT_LT(alternate, shown);
  EXPECT_TRUE(terminal->screen_active());

  const int redraws = terminal->full_redraws();
  std::array<std::uint8_t, kImageBytes> image{};
  for (int i = 0; i < kCells; ++i)
    image[static_cast<std::size_t>(2 * i)] = 'A', image[static_cast<std::size_t>(2 * i + 1)] = 0x1F;
  console->present(image.data());
  EXPECT_EQ(terminal->full_redraws(), redraws + 1) << "the whole text screen over the picture";
}

TEST_F(SixelConsoleTest, TerminalWithoutSixelGetsNoPicture) {
  open("\x1b[?1;2c");
  EXPECT_FALSE(console->shows_pictures());
  const std::size_t before = pty->sync();
  console->show_picture(Picture{4, 6, std::vector<std::uint8_t>(24, 0), {Rgb{}}});
  EXPECT_EQ(pty->sync(), before) << "nothing written";
  EXPECT_FALSE(terminal->screen_active());
}

}  // namespace
}  // namespace platform
