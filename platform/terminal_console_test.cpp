#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_input.h"
#include "platform/terminal_pty.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_session.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::Pty;

// A real terminal emulator (libvterm) that reads what the console wrote.
class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    static const VTermScreenCallbacks kCallbacks = [] {
      VTermScreenCallbacks cb{};
      cb.settermprop = [](VTermProp prop, VTermValue* v, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->altscreen = v->boolean;
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = v->boolean;
        return 1;
      };
      return cb;
    }();
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    return c;
  }
  char32_t ch(int row, int column) const {
    const auto c = cell(row, column);
    return c.chars[0] == 0 ? U' ' : c.chars[0];
  }
  std::u32string text(int row, int column, int count) const {
    std::u32string s;
    for (int i = 0; i < count; ++i) s += ch(row, column + i);
    return s;
  }
  // The palette index of a colour, -1 for the terminal's default.
  static int index_of(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
  }
  int fg(int row, int column) const { return index_of(cell(row, column).fg, true); }
  int bg(int row, int column) const { return index_of(cell(row, column).bg, false); }

  bool altscreen = false;
  bool cursor_visible = true;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// An 80 x 25 image, character then attribute per cell.
class Image {
 public:
  explicit Image(std::uint8_t attribute = 0x07) {
    for (int i = 0; i < kCells; ++i) {
      bytes_[2 * i] = ' ';
      bytes_[2 * i + 1] = attribute;
    }
  }
  static Image zero() {
    Image i;
    i.bytes_.fill(0);
    return i;
  }
  Image& put(int row, int column, std::string_view cp437_text, std::uint8_t attribute) {
    for (char c : cp437_text) {
      bytes_[2 * (row * kColumns + column)] = static_cast<std::uint8_t>(c);
      bytes_[2 * (row * kColumns + column) + 1] = attribute;
      ++column;
    }
    return *this;
  }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::uint8_t ch(int row, int column) const { return bytes_[2 * (row * kColumns + column)]; }
  std::uint8_t attribute(int row, int column) const {
    return bytes_[2 * (row * kColumns + column) + 1];
  }

 private:
  std::array<std::uint8_t, kImageBytes> bytes_{};
};

// Every cell of the emulator against the image as a terminal of that colour depth shows it.
::testing::AssertionResult shows(const Emulator& screen, const Image& img, ColourDepth depth) {
  std::ostringstream wrong;
  int mismatches = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const CellLook l = look_of(img.attribute(r, c), depth);
      const char32_t ch = l.blank ? U' ' : cp437::kToUnicode[img.ch(r, c)];
      const auto cell = screen.cell(r, c);
      const bool bold = cell.attrs.bold, reverse = cell.attrs.reverse;
      if (screen.ch(r, c) == ch && screen.fg(r, c) == l.fg && screen.bg(r, c) == l.bg &&
          bold == l.bold && reverse == l.reverse) {
        continue;
      }
      if (++mismatches > 5) continue;
      wrong << "\n  (" << r << "," << c << ") U+" << std::hex << std::uint32_t(screen.ch(r, c))
            << std::dec << " fg " << screen.fg(r, c) << " bg " << screen.bg(r, c)
            << (bold ? " bold" : "") << (reverse ? " reverse" : "") << ", wanted U+" << std::hex
            << std::uint32_t(ch) << std::dec << " fg " << l.fg << " bg " << l.bg
            << (l.bold ? " bold" : "") << (l.reverse ? " reverse" : "");
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " cells differ:" << wrong.str();
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void open(const std::string& term, int rows = 25, int columns = 80) {
    pty = std::make_unique<Pty>(rows, columns);
    ASSERT_EQ(::tcgetattr(pty->slave(), &modes_before), 0);
    TerminalOptions o;
    o.in_fd = pty->slave();
    o.out_fd = pty->slave();
    o.term = term;
    console = open_terminal_session(o);
    screen = std::make_unique<Emulator>(rows, columns);
    fed_ = 0;
  }
  void TearDown() override { console.reset(); }

  // Feeds what the console wrote since the last call into the emulator and returns it.
  std::string settle() {
    pty->sync();
    const std::string all = pty->output();
    std::string fresh = all.substr(fed_);
    fed_ = all.size();
    screen->feed(fresh);
    return fresh;
  }

  std::unique_ptr<Pty> pty;
  std::unique_ptr<TerminalConsole> console;
  std::unique_ptr<Emulator> screen;
  termios modes_before{};

 private:
  std::size_t fed_ = 0;
};

TEST_F(TerminalConsoleTest, ShowsCp437AsUnicodeInPcColoursOnTheAlternateScreen) {
  open("xterm-256color");
  EXPECT_EQ(console->display_kind(), DisplayKind::kColour);
  Image img(0x1F);  // white on blue
  img.put(3, 5, "Grüße ╔═╗"_cp, 0x1E)          // yellow on blue
      .put(10, 0, "\x01\x7f", 0x70)          // PC glyphs, black on light grey
      .put(12, 2, "hidden", 0x22)            // green on green
      .put(14, 0, "rot", 0x4C)               // light red on red
      .put(24, 79, "X", 0x3E);               // the last cell, yellow on cyan
  console->present(img.data());
  settle();

  EXPECT_TRUE(screen->altscreen);
  EXPECT_FALSE(screen->cursor_visible);
  EXPECT_EQ(screen->text(3, 5, 9), U"Grüße ╔═╗");
  EXPECT_EQ(screen->fg(3, 5), 11);
  EXPECT_EQ(screen->bg(3, 5), 4) << "PC blue is ANSI colour 4";
  EXPECT_EQ(screen->ch(0, 0), U' ');
  EXPECT_EQ(screen->fg(0, 0), 15);
  EXPECT_EQ(screen->bg(0, 0), 4);
  EXPECT_EQ(screen->text(10, 0, 2), U"\u263A\u2302");
  EXPECT_EQ(screen->fg(10, 0), 0);
  EXPECT_EQ(screen->bg(10, 0), 7);
  EXPECT_EQ(screen->text(12, 2, 6), U"      ") << "foreground on the same background is not shown";
  EXPECT_EQ(screen->bg(12, 2), 2);
  EXPECT_EQ(screen->text(14, 0, 3), U"rot");
  EXPECT_EQ(screen->fg(14, 0), 9) << "PC light red is bright ANSI red";
  EXPECT_EQ(screen->bg(14, 0), 1) << "PC red is ANSI colour 1";
  EXPECT_EQ(screen->ch(24, 79), U'X');
  EXPECT_EQ(screen->fg(24, 79), 11);
  EXPECT_EQ(screen->bg(24, 79), 6) << "PC cyan is ANSI colour 6";
  EXPECT_EQ(console->full_redraws(), 1);
}

TEST_F(TerminalConsoleTest, SendsOnlyWhatChangedSinceTheLastImage) {
  open("xterm-256color");
  Image img(0x1F);
  img.put(5, 0, "Kunden", 0x70);
  console->present(img.data());
  settle();

  console->present(img.data());
  EXPECT_EQ(settle(), "") << "an unchanged image sends nothing";

  img.put(5, 10, "Z", 0x1E);
  console->present(img.data());
  const std::string sent = settle();
  EXPECT_LE(sent.size(), 40u) << "one cell changed: " << ::testing::PrintToString(sent);
  EXPECT_EQ(screen->ch(5, 10), U'Z');
  EXPECT_EQ(screen->fg(5, 10), 11);
  EXPECT_EQ(screen->text(5, 0, 6), U"Kunden");
  EXPECT_EQ(console->full_redraws(), 1);

  // Output past curses spoils its picture of the screen: the next image is sent whole.
  console->write_stdout("stray");
  console->present(img.data());
  settle();
  EXPECT_EQ(console->full_redraws(), 2);
  EXPECT_EQ(screen->text(0, 0, 5), U"     ");
  EXPECT_EQ(screen->text(5, 0, 6), U"Kunden");
}

// Edits of the kinds programs make: single cells, scattered cells with short gaps, runs of
// blanks (window backgrounds), boxes, text with CP437 letters, rows to the last column.
void scribble(Image& img, std::mt19937& rng) {
  using namespace std::string_view_literals;
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const auto attribute = [&] { return static_cast<std::uint8_t>(pick(256)); };
  const auto glyph = [&] {
    static constexpr std::string_view kGlyphs = "Aa z\x84\x94\x81\xE1\xC9\xCD\xBB\xB3\xB0\xDB\x01\x00"sv;
    return kGlyphs[static_cast<std::size_t>(pick(static_cast<int>(kGlyphs.size())))];
  };
  const int row = pick(kRows), column = pick(kColumns);
  switch (pick(6)) {
    case 0:
      img.put(row, column, std::string(1, glyph()), attribute());
      break;
    case 1: {
      const std::uint8_t a = attribute();
      for (int c = column; c < kColumns; c += 1 + pick(5)) img.put(row, c, std::string(1, glyph()), a);
      break;
    }
    case 2:
      img.put(row, column, std::string(static_cast<std::size_t>(1 + pick(kColumns - column)), ' '),
              static_cast<std::uint8_t>(pick(4) == 0 ? 0x07 : pick(8) * 0x11 + pick(2) * 8));
      break;
    case 3: {
      const std::uint8_t a = attribute();
      const int height = 1 + pick(kRows - row), width = 1 + pick(kColumns - column);
      const char fill = glyph();
      for (int r = row; r < row + height; ++r)
        img.put(r, column, std::string(static_cast<std::size_t>(width), fill), a);
      break;
    }
    case 4: {
      std::string text;
      for (int i = pick(kColumns - column); i >= 0; --i) text += glyph();
      img.put(row, column, text, attribute());
      break;
    }
    case 5:
      img.put(row, 0, std::string(kColumns, glyph()), attribute());
      break;
  }
}

// Whatever the sequence of images, the terminal ends up showing each one exactly: the
// screen's picture of the terminal's cells, pen and cursor must never drift from the real
// one.
TEST_F(TerminalConsoleTest, EverySequenceOfImagesEndsUpOnTheTerminalExactly) {
  const struct {
    const char* term;
    ColourDepth depth;
  } cases[] = {
      {"xterm-256color", ColourDepth::k16}, {"screen-256color", ColourDepth::k16},
      {"xterm", ColourDepth::k8},           {"linux", ColourDepth::k8},
      {"ansi", ColourDepth::k8},            {"xterm-mono", ColourDepth::kNone},
      {"vt100", ColourDepth::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    open(c.term);
    std::mt19937 rng(20240611);
    Image img(0x1F);
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      for (int edits = static_cast<int>(rng() % 4); edits > 0; --edits) scribble(img, rng);
      // Typing into a field: the character, and the cursor cell after it.
      img.put(12, 10 + frame, std::string(1, static_cast<char>('a' + frame % 26)), 0x30)
          .put(12, 11 + frame, " ", 0x4F);
      if (frame == 25) console->write_stdout("\x1b[1;7;31mfremd\r\n");  // pen and cursor spoilt
      console->present(img.data());
      settle();
      ASSERT_TRUE(shows(*screen, img, c.depth));
    }
    console.reset();
  }
}

struct Put {
  int row, column;
  std::string text;
  std::uint8_t attribute;
};

// What a draw after a draw sends: the changed cells, with the cheapest move and one
// attribute sequence, and no reset at its end.
TEST_F(TerminalConsoleTest, ADrawAfterADrawSendsOnlyTheChangedCellsCheaply) {
  const std::string xs(kColumns, 'X');
  const struct {
    const char* name;
    const char* term;
    std::vector<Put> before, change;
    std::string sent;
  } cases[] = {
      {"the next cell needs no move", "xterm-256color", {{5, 10, "A", 0x1F}},
       {{5, 11, "B", 0x1F}}, "B"},
      {"both colours in one sequence", "xterm-256color", {{5, 10, "A", 0x1F}},
       {{5, 11, "B", 0x4E}}, "\x1b[93;41mB"},
      {"the foreground alone", "xterm-256color", {{5, 10, "A", 0x1F}}, {{5, 11, "B", 0x1E}},
       "\x1b[93mB"},
      {"a short gap is written again", "xterm-256color", {{5, 10, "A", 0x1F}},
       {{5, 14, "B", 0x1F}}, "   B"},
      {"a gap in another pen is moved over", "xterm-256color",
       {{5, 10, "A", 0x1F}, {5, 11, "xy", 0x70}}, {{5, 15, "B", 0x70}}, "\x1b[2CB"},
      {"farther along the row", "xterm-256color", {{5, 10, "A", 0x1F}}, {{5, 40, "B", 0x1F}},
       "\x1b[41GB"},
      {"one back", "xterm-256color", {{5, 10, "A", 0x1F}}, {{5, 10, "C", 0x1F}}, "\bC"},
      {"another row", "xterm-256color", {{5, 10, "A", 0x1F}}, {{20, 40, "D", 0x1F}},
       "\x1b[21;41HD"},
      {"blanks to the end of the row are erased", "xterm-256color", {{7, 0, xs, 0x1F}},
       {{7, 0, std::string(kColumns, ' '), 0x1F}}, "\x1b[8;1H\x1b[K"},
      {"blanks within the row are erased", "xterm-256color", {{7, 0, xs, 0x1F}},
       {{7, 0, std::string(40, ' '), 0x1F}}, "\x1b[8;1H\x1b[40X"},
      {"no erasing without bce", "screen-256color", {{7, 0, xs, 0x1F}},
       {{7, 0, std::string(8, ' '), 0x1F}}, "\x1b[8;1H        "},
      {"bold off resets within the one sequence", "xterm", {{5, 10, "A", 0x1F}},
       {{5, 11, "B", 0x17}}, "\x1b[0;37;44mB"},
      {"bold on with a colour", "xterm", {{5, 10, "A", 0x17}}, {{5, 11, "B", 0x4F}},
       "\x1b[1;41mB"},
      {"the reset of the Linux console", "linux", {{5, 10, "A", 0x1F}}, {{5, 11, "B", 0x17}},
       "\x1b[0;37;44mB"},
      {"inverse off without colours", "xterm-mono", {{5, 10, "A", 0x70}},
       {{5, 11, "B", 0x07}}, "\x1b[mB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.term);
    Image img(0x1F);
    console->present(img.data());
    settle();
    for (const Put& p : c.before) img.put(p.row, p.column, p.text, p.attribute);
    console->present(img.data());
    settle();
    for (const Put& p : c.change) img.put(p.row, p.column, p.text, p.attribute);
    console->present(img.data());
    EXPECT_EQ(settle(), c.sent);
    const ColourDepth depth = std::string_view(c.term) == "xterm-mono" ? ColourDepth::kNone
                              : std::string_view(c.term).ends_with("256color") ? ColourDepth::k16
                                                                               : ColourDepth::k8;
    EXPECT_TRUE(shows(*screen, img, depth));
    EXPECT_EQ(console->full_redraws(), 1);
    console.reset();
  }
}

// A terminal without delayed wrapping scrolls when its last cell is written; the cell is
// put in place by inserting the one before it instead.
TEST_F(TerminalConsoleTest, TheLastCellOfATerminalThatWrapsAtOnceIsInserted) {
  open("ansi");
  Image img(0x1F);
  img.put(0, 0, "oben", 0x1F).put(24, 70, "Seite 1/2", 0x70).put(24, 79, "\xBC", 0x4E);
  console->present(img.data());
  const std::string sent = settle();
  EXPECT_TRUE(shows(*screen, img, ColourDepth::k8));
  EXPECT_NE(sent.find("\x1b[1@"), std::string::npos) << ::testing::PrintToString(sent);

  img.put(24, 78, "3", 0x1E);
  console->present(img.data());
  settle();
  EXPECT_TRUE(shows(*screen, img, ColourDepth::k8));
}

// Without an alternate screen the shell carries on below the picture, in its own colours.
TEST_F(TerminalConsoleTest, RestoreLeavesNoAttributesOnForTheShell) {
  open("vt100");
  console->present(Image(0x1F).put(3, 0, "hell", 0x0F).data());  // bold throughout
  settle();
  ASSERT_TRUE(screen->cell(3, 0).attrs.bold);
  console->restore();
  settle();
  ASSERT_EQ(::write(pty->slave(), "$ ", 2), 2);
  settle();
  EXPECT_EQ(screen->text(24, 0, 2), U"$ ") << "the shell's line comes below the picture";
  EXPECT_FALSE(screen->cell(24, 0).attrs.bold);
  EXPECT_FALSE(screen->cell(24, 0).attrs.reverse);
}

// A terminal that does not keep up: the output descriptor may not block, and each draw
// still reaches the terminal whole.
TEST(TerminalConsoleOutput, EveryByteArrivesAlsoWhenTheDescriptorDoesNotBlock) {
  Pty pty(25, 80, /*start_reading=*/false);
  const int flags = ::fcntl(pty.slave(), F_GETFL);
  ASSERT_EQ(::fcntl(pty.slave(), F_SETFL, flags | O_NONBLOCK), 0);
  TerminalOptions o;
  o.in_fd = o.out_fd = pty.slave();
  o.term = "xterm-256color";
  o.handle_signals = false;
  auto con = open_terminal_session(o);
  // Every cell changes in every image, in many colours: far more than the pty holds.
  std::vector<Image> images;
  for (int k = 0; k < 6; ++k) {
    Image img;
    for (int i = 0; i < kCells; ++i) {
      img.put(i / kColumns, i % kColumns, std::string(1, static_cast<char>(0xB0 + (i + k) % 48)),
              static_cast<std::uint8_t>((i * 7 + k * 13 + 1) % 256));
    }
    images.push_back(img);
  }
  std::atomic<bool> done{false};
  std::atomic<pid_t> drawing_tid{0};
  std::thread drawing([&] {
    drawing_tid = ::gettid();
    for (const Image& img : images) con->present(img.data());
    done = true;
  });
  // Wait until the drawing sleeps in the kernel, waiting for the pty that nobody reads to
  // take more, or until it ended without that.
  const auto sleeping = [&] {
    if (drawing_tid == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(drawing_tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && line.size() > after_name + 2 && line[after_name + 2] == 'S';
  };
  bool blocked = false;
  while (!done && !blocked) {
    std::this_thread::sleep_for(1ms);
    blocked = sleeping() && !done;
  }
  EXPECT_TRUE(blocked) << "the output fit into the pty unread";
  pty.start();
  drawing.join();
  ASSERT_EQ(::fcntl(pty.slave(), F_SETFL, flags), 0);
  pty.sync();
  Emulator screen(25, 80);
  screen.feed(pty.output());
  EXPECT_TRUE(shows(screen, images.back(), ColourDepth::k16));
  con.reset();
}

TEST_F(TerminalConsoleTest, EightColoursShowBrightForegroundsBoldAndDropBrightBackgrounds) {
  open("xterm");
  EXPECT_EQ(console->display_kind(), DisplayKind::kColour);
  Image img(0x07);
  img.put(2, 2, "A", 0x9E)   // yellow on light blue
      .put(2, 3, "B", 0x17)  // light grey on blue
      .put(2, 4, "C", 0x08); // dark grey on black
  console->present(img.data());
  settle();
  const auto a = screen->cell(2, 2), b = screen->cell(2, 3), c = screen->cell(2, 4);
  EXPECT_TRUE(a.attrs.bold);
  EXPECT_EQ(screen->fg(2, 2), 3);
  EXPECT_EQ(screen->bg(2, 2), 4);
  EXPECT_FALSE(b.attrs.bold);
  EXPECT_EQ(screen->fg(2, 3), 7);
  EXPECT_EQ(screen->bg(2, 3), 4);
  EXPECT_TRUE(c.attrs.bold);
  EXPECT_EQ(screen->fg(2, 4), 0);
  EXPECT_EQ(screen->ch(2, 4), U'C');
}

TEST_F(TerminalConsoleTest, WithoutColoursAttributesBecomeInverseBoldOrBlank) {
  open("xterm-mono");
  EXPECT_EQ(console->display_kind(), DisplayKind::kMonochrome);
  Image img(0x07);
  img.put(1, 0, "R", 0x70)   // background lighter: inverse
      .put(1, 1, "N", 0x07)  // normal
      .put(1, 2, "B", 0x0F)  // bright: bold
      .put(1, 3, "H", 0x77)  // same colours: blank
      .put(1, 4, "I", 0x00);
  console->present(img.data());
  settle();
  EXPECT_EQ(screen->text(1, 0, 5), U"RNB  ");
  EXPECT_TRUE(screen->cell(1, 0).attrs.reverse);
  EXPECT_FALSE(screen->cell(1, 0).attrs.bold);
  EXPECT_FALSE(screen->cell(1, 1).attrs.reverse);
  EXPECT_FALSE(screen->cell(1, 1).attrs.bold);
  EXPECT_TRUE(screen->cell(1, 2).attrs.bold);
  EXPECT_FALSE(screen->cell(1, 2).attrs.reverse);
}

TEST_F(TerminalConsoleTest, DisplayKindComesFromTheTerminalType) {
  const struct {
    const char* term;
    DisplayKind kind;
  } cases[] = {
      {"xterm-256color", DisplayKind::kColour},
      {"screen-256color", DisplayKind::kColour},
      {"tmux-256color", DisplayKind::kColour},
      {"linux", DisplayKind::kColour},
      {"vt220", DisplayKind::kMonochrome},
      {"dumb", DisplayKind::kNotATerminal},  // no cursor addressing
      {"no-such-terminal-type", DisplayKind::kNotATerminal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Pty p(25, 80);
    TerminalOptions o;
    o.in_fd = o.out_fd = p.slave();
    o.term = c.term;
    auto con = open_terminal_session(o);
    EXPECT_EQ(con->display_kind(), c.kind);
    p.sync();
    EXPECT_EQ(p.output(), "") << "looking the terminal up writes nothing";
  }
}

// A file or pipe gets nothing of a screen, no escape sequence, and the text in the
// character set of the locale: UTF-8, or "?" for what plain ASCII lacks.
TEST(TerminalConsole, OutputToAPipeIsNotATerminal) {
  struct Case {
    const char* locale;
    std::string text;
  };
  const Case cases[] = {{"C.UTF-8", "Programm ben\xC3\xB6tigt Grafikkarte\r\n\a"},
                        {"C", "Programm ben?tigt Grafikkarte\r\n\a"}};
  const char* before = std::getenv("LC_ALL");
  const std::string kept = before != nullptr ? before : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    TerminalOptions o;
    o.in_fd = out[0];
    o.out_fd = out[1];
    o.term = "xterm-256color";
    o.handle_signals = false;
    {
      auto con = open_terminal_session(o);
      EXPECT_EQ(con->display_kind(), DisplayKind::kNotATerminal);
      con->present(Image(0x1F).data());
      con->write_stdout("\x1b[0mProgramm benötigt Grafikkarte\r\n"_cp);
      con->beep();
      con->restore();
    }
    ::close(out[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(got, c.text);
  }
  if (before != nullptr)
    ::setenv("LC_ALL", kept.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

TEST_F(TerminalConsoleTest, PlainOutputBeforeTheFirstImageReachesTheNormalScreen) {
  open("xterm-256color");
  console->write_stdout("USE MODUL:VOXRAN\r\nGrüße\r\n"_cp);
  console->present(Image::zero().data());  // nothing drawn yet: the listing stays visible
  console->beep();
  const std::string sent = settle();
  EXPECT_EQ(sent.find('\x1b'), std::string::npos) << "no escape sequence before the screen starts";
  EXPECT_NE(sent.find('\a'), std::string::npos);
  EXPECT_FALSE(console->screen_active());
  EXPECT_EQ(screen->text(0, 0, 16), U"USE MODUL:VOXRAN");
  EXPECT_EQ(screen->text(1, 0, 5), U"Grüße") << "CP437 text reaches the terminal as UTF-8";

  console->present(Image(0x1F).data());
  settle();
  EXPECT_TRUE(console->screen_active());
  EXPECT_TRUE(screen->altscreen);
  console->beep();
  EXPECT_NE(settle().find('\a'), std::string::npos) << "the bell goes through curses now";
}

TEST_F(TerminalConsoleTest, KeysTypedOnTheTerminalComeOutOfReadKey) {
  open("xterm-256color");
  console->present(Image(0x1F).data());
  pty->type("a\x1b[A\xC3\xA4\x1bOP\r\x7f\x1b[1;5D\x1b[<0;3;4M\x1b" "b");
  const std::string expected[] = {
      "a", std::string("\0H", 2), "\x84", std::string("\0;", 2), "\r", "\x08",
      std::string("\0s", 2), "\x1b", "b",
  };
  for (const auto& e : expected) {
    const auto k = console->read_key(true);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, e);
  }
  EXPECT_EQ(console->read_key(false), std::nullopt);

  pty->type("\x1b");
  EXPECT_EQ(console->read_key(true), "\x1b") << "a lone ESC after the time-out";
  pty->type("\x1b[B");
  EXPECT_EQ(console->read_key(true), std::string("\0P", 2));
}

TEST_F(TerminalConsoleTest, RestoreGivesTheTerminalBackAndIsSafeTwice) {
  open("xterm-256color");
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty->slave(), &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "keys are read raw";
  console->present(Image(0x1F).put(0, 0, "Menu", 0x70).data());
  settle();
  ASSERT_TRUE(screen->altscreen);

  console->restore();
  settle();
  EXPECT_FALSE(screen->altscreen);
  EXPECT_TRUE(screen->cursor_visible);
  termios after{};
  ASSERT_EQ(::tcgetattr(pty->slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, modes_before.c_lflag);
  EXPECT_EQ(after.c_iflag, modes_before.c_iflag);

  console->restore();
  console->present(Image(0x4F).data());
  EXPECT_EQ(settle(), "") << "a second restore and later images send nothing";
}

TEST_F(TerminalConsoleTest, TooSmallTerminalWaitsUntilItIsEnlarged) {
  open("xterm-256color", 20, 70);
  const Image img = Image(0x1F).put(0, 0, "Programmwahl", 0x70);
  std::thread presenting([&] { console->present(img.data()); });
  ASSERT_TRUE(pty->wait_for("zu klein"));
  settle();
  EXPECT_EQ(screen->text(0, 0, 43), U"Terminal zu klein: 80 x 25 Zeichen benötigt");
  EXPECT_EQ(screen->text(1, 0, 70), std::u32string(70, U' ')) << "one line only";

  pty->resize(25, 80);  // no SIGWINCH reaches a test process: the size is looked at again
  presenting.join();
  screen->resize(25, 80);
  settle();
  EXPECT_EQ(screen->text(0, 0, 12), U"Programmwahl");
  EXPECT_EQ(screen->bg(24, 79), 4);
}

// ESC at a too-small terminal asks first: "n" goes on waiting for the terminal to grow, and
// the screen follows once it has; "j" ends the program in the orderly way.
TEST_F(TerminalConsoleTest, EscAtATooSmallTerminalAsksWhetherToEnd) {
  open("xterm-256color", 24, 80);
  std::thread presenting([&] { console->present(Image(0x1F).put(0, 0, "Stammdaten", 0x70).data()); });
  ASSERT_TRUE(pty->wait_for("ESC: Programm beenden"));
  pty->type("\x1b");
  ASSERT_TRUE(pty->wait_for("Programm wirklich beenden (J/N)?"));
  const std::size_t asked = pty->output().size();
  pty->type("n");
  ASSERT_TRUE(pty->wait_for("ESC: Programm beenden", asked)) << "back to waiting";
  pty->resize(25, 80);
  presenting.join();
  screen->resize(25, 80);
  settle();
  EXPECT_EQ(screen->text(0, 0, 10), U"Stammdaten");
}

TEST_F(TerminalConsoleTest, EscAndJAtATooSmallTerminalEndTheProgram) {
  open("xterm-256color", 24, 80);
  pty->type("x\x1bj");
  EXPECT_THROW(console->present(Image(0x1F).data()), InputEnded);
  EXPECT_TRUE(pty->wait_for("wirklich beenden"));
  EXPECT_THROW(console->read_key(true), InputEnded);
  console->present(Image(0x1F).data());  // once ended, an image no longer waits
}

TEST_F(TerminalConsoleTest, LargerTerminalShowsTheScreenAtTheTopLeft) {
  open("xterm-256color", 30, 100);
  console->present(Image(0x1F).put(0, 0, "A", 0x1F).put(24, 79, "Z", 0x1F).data());
  settle();
  EXPECT_EQ(screen->ch(0, 0), U'A');
  EXPECT_EQ(screen->ch(24, 79), U'Z');
  EXPECT_EQ(screen->bg(24, 79), 4);
  EXPECT_EQ(screen->bg(0, 80), -1) << "beyond the 80 columns the terminal keeps its colours";
  EXPECT_EQ(screen->bg(25, 0), -1);
}

TEST_F(TerminalConsoleTest, ResizeWhileWaitingForAKeyRedrawsTheScreen) {
  open("xterm-256color");
  console->present(Image(0x1F).put(3, 3, "Kundendatei", 0x70).data());
  settle();
  const std::size_t before = pty->output_size();
  std::optional<std::string> key;
  std::thread reading([&] { key = console->read_key(true); });
  pty->resize(30, 100);
  ::kill(::getpid(), SIGWINCH);
  EXPECT_TRUE(pty->wait_for("Kundendatei", before)) << "the screen is sent again";
  pty->type("q");
  reading.join();
  EXPECT_EQ(key, "q");
  EXPECT_EQ(console->full_redraws(), 2);
}

TEST_F(TerminalConsoleTest, HangUpEndsTheInput) {
  open("xterm-256color");
  pty->type("k");
  EXPECT_EQ(console->read_key(true), "k");
  // Closing the master is what the terminal emulator does when its window goes.
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  TerminalOptions o;
  o.in_fd = o.out_fd = slave;
  o.term = "xterm-256color";
  o.handle_signals = false;
  auto con = open_terminal_session(o);
  ::close(master);
  EXPECT_THROW(con->read_key(true), InputEnded);
  EXPECT_THROW(con->read_key(false), InputEnded);
  con.reset();
  ::close(slave);
}

// Keys from a pipe, the time from a clock the test moves.
class PipeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(keys), 0);
    TerminalOptions o;
    o.in_fd = keys[0];
    o.out_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    null_fd = o.out_fd;
    o.clock = [this] { return now; };
    console = open_terminal_session(o);
  }
  void TearDown() override {
    console.reset();
    ::close(keys[0]);
    if (keys[1] >= 0) ::close(keys[1]);
    ::close(null_fd);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(keys[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void close_keys() {
    ::close(keys[1]);
    keys[1] = -1;
  }

  int keys[2]{-1, -1};
  int null_fd = -1;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  std::unique_ptr<TerminalConsole> console;
};

TEST_F(PipeInputTest, LoneEscIsReportedOnlyAfterTheWait) {
  type("\x1b");
  EXPECT_EQ(console->read_key(false), std::nullopt);
  now += kEscapeWait - 1ms;
  EXPECT_EQ(console->read_key(false), std::nullopt) << "still inside the wait";
  now += 1ms;
  EXPECT_EQ(console->read_key(false), "\x1b");
  EXPECT_EQ(console->read_key(false), std::nullopt);

  // The rest of a sequence arriving within the wait joins it.
  type("\x1b");
  EXPECT_EQ(console->read_key(false), std::nullopt);
  now += kEscapeWait / 2;
  type("[A");
  EXPECT_EQ(console->read_key(false), std::string("\0H", 2));

  type("\x1b\x1b");
  EXPECT_EQ(console->read_key(false), std::nullopt);
  now += kEscapeWait;
  EXPECT_EQ(console->read_key(false), "\x1b");
  EXPECT_EQ(console->read_key(false), "\x1b");
}

// A long run checks for ESC between its steps; a key typed meanwhile is seen within the
// quiet look, without the descriptor being asked at every step.
TEST_F(PipeInputTest, KeyTypedDuringQuickPollsIsSeenWithinTheQuietLook) {
  EXPECT_EQ(console->read_key(false), std::nullopt);
  type("x");
  now += TerminalInput::kQuietLook - 1ms;
  EXPECT_EQ(console->read_key(false), std::nullopt) << "not looked at again yet";
  now += 1ms;
  EXPECT_EQ(console->read_key(false), "x");
  type("y");
  EXPECT_EQ(console->read_key(false), "y") << "a look that found a key is no quiet one";
}

TEST_F(PipeInputTest, EndOfInputSettlesWhatIsLeftThenEnds) {
  type("x\x1b");
  close_keys();
  EXPECT_EQ(console->read_key(true), "x");
  EXPECT_EQ(console->read_key(true), "\x1b") << "no wait at the end of input";
  EXPECT_THROW(console->read_key(true), InputEnded);
  EXPECT_THROW(console->read_key(false), InputEnded);
}

TEST(TerminalConsoleSignals, EndSignalsInterruptTheKeyWait) {
  // Every catchable signal whose default action ends the process and that is no crash.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                  SIGIO, SIGPWR}) {
    SCOPED_TRACE(sig);
    // What the process had before (a library may have chosen to ignore the signal).
    struct sigaction before{};
    ::sigaction(sig, nullptr, &before);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    TerminalOptions o;
    o.in_fd = keys[0];
    o.out_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    {
      auto con = open_terminal_session(o);
      // A second console meanwhile goes without the signals and must not take them away.
      TerminalOptions o2 = o;
      auto second = open_terminal_session(o2);
      second.reset();
      std::thread killer([sig] {
        std::this_thread::sleep_for(30ms);
        ::kill(::getpid(), sig);
      });
      EXPECT_THROW(con->read_key(true), InputEnded);
      killer.join();
      EXPECT_THROW(con->read_key(false), InputEnded) << "an end stays an end";
    }
    struct sigaction now{};
    ::sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler) << "the disposition is given back";
    EXPECT_EQ(now.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(o.out_fd);
  }
}

// The child process shows a screen on the pty and dies of sig; returns what it wrote and
// its wait status.
std::pair<std::string, int> crash_on_pty(Pty& pty, int sig) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A sanitizer's report of the signal would only clutter the test output.
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 2);
    TerminalOptions o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "xterm-256color";
    auto con = open_terminal_session(o);
    con->present(Image(0x1F).put(0, 0, "vor dem Absturz", 0x70).data());
    ::raise(sig);
    ::_exit(0);
  }
  std::string out;
  int status = 0;
  bool exited = false;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{pty.master(), POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      char buf[8192];
      const ssize_t n = ::read(pty.master(), buf, sizeof buf);
      if (n > 0) {
        out.append(buf, n);
        continue;
      }
    }
    if (exited) break;  // drained after the end
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return {out, status};
}

TEST(TerminalConsoleSignals, AFileSizeLimitMakesTheWriteFailInsteadOfEndingTheProgram) {
  TerminalOptions o;
  o.in_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  o.out_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    auto con = open_terminal_session(o);
    struct sigaction now{};
    ::sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  struct sigaction after{};
  ::sigaction(SIGXFSZ, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL) << "the disposition is given back";
  ::close(o.in_fd);
  ::close(o.out_fd);
}

TEST(TerminalConsoleCrash, CrashSignalRestoresTheTerminalBeforeTheProcessDies) {
  for (int sig : {SIGABRT, SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU}) {
    SCOPED_TRACE(sig);
    Pty pty(25, 80, /*start_reading=*/false);
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    const auto [out, status] = crash_on_pty(pty, sig);

    // Without a sanitizer the signal's default action ends the child; a sanitizer that
    // reports the signal itself ends it with a failure code instead.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0))
        << "status " << status;
    const std::size_t drawn = out.find("vor dem Absturz");
    ASSERT_NE(drawn, std::string::npos);
    EXPECT_NE(out.find("\x1b[?1049l", drawn), std::string::npos) << "alternate screen left";
    EXPECT_NE(out.find("\x1b[?25h", drawn), std::string::npos) << "cursor shown";
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
}

}  // namespace
}  // namespace platform
