#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
std::string ch(int c) { return std::string(1, static_cast<char>(c)); }
std::string bell() { return std::string(kBellKey); }

using Keys = std::vector<std::string>;

// Everything the decoder yields for bytes, the time-out coming after the last byte.
Keys decode_at_once(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  Keys keys;
  std::string k;
  while (d.next(k) == KeyDecoder::Result::kKey) keys.push_back(k);
  while (d.next(k, true) == KeyDecoder::Result::kKey) keys.push_back(k);
  return keys;
}

// The same bytes arriving one at a time, each read followed by an attempt to decode.
Keys decode_byte_by_byte(std::string_view bytes) {
  KeyDecoder d;
  Keys keys;
  std::string k;
  for (char c : bytes) {
    d.feed(std::string_view(&c, 1));
    while (d.next(k) == KeyDecoder::Result::kKey) keys.push_back(k);
  }
  while (d.next(k, true) == KeyDecoder::Result::kKey) keys.push_back(k);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

std::string describe(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "ESC ";
    } else if (c < 32 || c >= 127) {
      out += "\\x" + std::to_string(c) + " ";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void check_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + describe(c.bytes));
    EXPECT_EQ(decode_at_once(c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, XtermCursorEditingAndFunctionKeys) {
  check_cases({
      {"Up", "\x1b[A", {ext(72)}},
      {"Down", "\x1b[B", {ext(80)}},
      {"Right", "\x1b[C", {ext(77)}},
      {"Left", "\x1b[D", {ext(75)}},
      {"Home", "\x1b[H", {ext(71)}},
      {"End", "\x1b[F", {ext(79)}},
      {"Up, cursor application mode", "\x1bOA", {ext(72)}},
      {"Home, application mode", "\x1bOH", {ext(71)}},
      {"End, application mode", "\x1bOF", {ext(79)}},
      {"Ins", "\x1b[2~", {ext(82)}},
      {"Del", "\x1b[3~", {ext(83)}},
      {"PgUp", "\x1b[5~", {ext(73)}},
      {"PgDn", "\x1b[6~", {ext(81)}},
      {"F1", "\x1bOP", {ext(59)}},
      {"F2", "\x1bOQ", {ext(60)}},
      {"F3", "\x1bOR", {ext(61)}},
      {"F4", "\x1bOS", {ext(62)}},
      {"F5", "\x1b[15~", {ext(63)}},
      {"F6", "\x1b[17~", {ext(64)}},
      {"F7", "\x1b[18~", {ext(65)}},
      {"F8", "\x1b[19~", {ext(66)}},
      {"F9", "\x1b[20~", {ext(67)}},
      {"F10", "\x1b[21~", {ext(68)}},
      {"F11", "\x1b[23~", {ext(133)}},
      {"F12", "\x1b[24~", {ext(134)}},
      {"Shift-Tab", "\x1b[Z", {ext(15)}},
  });
}

TEST(KeyDecoder, XtermModifierParameters) {
  check_cases({
      {"Shift-F1", "\x1b[1;2P", {ext(84)}},
      {"Shift-F3 (not a position report)", "\x1b[1;2R", {ext(86)}},
      {"Shift-F5", "\x1b[15;2~", {ext(88)}},
      {"Shift-F10", "\x1b[21;2~", {ext(93)}},
      {"Ctrl-F1", "\x1b[1;5P", {ext(94)}},
      {"Ctrl-F10", "\x1b[21;5~", {ext(103)}},
      {"Alt-F1", "\x1b[1;3P", {ext(104)}},
      {"Alt-F10", "\x1b[21;3~", {ext(113)}},
      {"Shift-F11", "\x1b[23;2~", {ext(135)}},
      {"Shift-F12", "\x1b[24;2~", {ext(136)}},
      {"Ctrl-F11", "\x1b[23;5~", {ext(137)}},
      {"Ctrl-F12", "\x1b[24;5~", {ext(138)}},
      {"Alt-F11", "\x1b[23;3~", {ext(139)}},
      {"Alt-F12", "\x1b[24;3~", {ext(140)}},
      {"Ctrl-Shift-F2: Ctrl wins", "\x1b[1;6Q", {ext(95)}},
      {"Ctrl-Alt-F2: Alt wins", "\x1b[1;7Q", {ext(105)}},
      {"Meta-F2 counts as Alt", "\x1b[1;9Q", {ext(105)}},
      {"Ctrl-Left", "\x1b[1;5D", {ext(115)}},
      {"Ctrl-Right", "\x1b[1;5C", {ext(116)}},
      {"Ctrl-End", "\x1b[1;5F", {ext(117)}},
      {"Ctrl-PgDn", "\x1b[6;5~", {ext(118)}},
      {"Ctrl-Home", "\x1b[1;5H", {ext(119)}},
      {"Ctrl-PgUp", "\x1b[5;5~", {ext(132)}},
      {"Shift-Up is Up", "\x1b[1;2A", {ext(72)}},
      {"Shift-Home is Home", "\x1b[1;2H", {ext(71)}},
      {"Shift-Del is Del", "\x1b[3;2~", {ext(83)}},
      {"Alt-Up", "\x1b[1;3A", {ext(152)}},
      {"older xterm: modifier inside SS3", "\x1bO2P", {ext(84)}},
      {"older xterm: Ctrl-F4 inside SS3", "\x1bO5S", {ext(97)}},
  });
}

TEST(KeyDecoder, TmuxScreenVt220AndLinuxConsoleForms) {
  check_cases({
      // TERM=screen-256color and tmux-256color.
      {"tmux Home", "\x1b[1~", {ext(71)}},
      {"tmux End", "\x1b[4~", {ext(79)}},
      {"tmux F1", "\x1bOP", {ext(59)}},
      {"tmux Ctrl-Up (xterm-keys)", "\x1b[1;5A", {ext(141)}},
      {"tmux Shift-F6", "\x1b[17;2~", {ext(89)}},
      // VT220 function keys.
      {"VT220 F1", "\x1b[11~", {ext(59)}},
      {"VT220 F2", "\x1b[12~", {ext(60)}},
      {"VT220 F3", "\x1b[13~", {ext(61)}},
      {"VT220 F4", "\x1b[14~", {ext(62)}},
      // Linux console.
      {"console F1", "\x1b[[A", {ext(59)}},
      {"console F2", "\x1b[[B", {ext(60)}},
      {"console F3", "\x1b[[C", {ext(61)}},
      {"console F4", "\x1b[[D", {ext(62)}},
      {"console F5", "\x1b[[E", {ext(63)}},
      {"console F13 = Shift-F1", "\x1b[25~", {ext(84)}},
      {"console F14 = Shift-F2", "\x1b[26~", {ext(85)}},
      {"console F15 = Shift-F3", "\x1b[28~", {ext(86)}},
      {"console F16 = Shift-F4", "\x1b[29~", {ext(87)}},
      {"console F17 = Shift-F5", "\x1b[31~", {ext(88)}},
      {"console F18 = Shift-F6", "\x1b[32~", {ext(89)}},
      {"console F19 = Shift-F7", "\x1b[33~", {ext(90)}},
      {"console F20 = Shift-F8", "\x1b[34~", {ext(91)}},
  });
}

TEST(KeyDecoder, RxvtSuffixesAndEscPrefixedSequences) {
  check_cases({
      {"Home", "\x1b[7~", {ext(71)}},
      {"End", "\x1b[8~", {ext(79)}},
      {"Shift-Ins", "\x1b[2$", {ext(82)}},
      {"Ctrl-Home", "\x1b[7^", {ext(119)}},
      {"Ctrl-End", "\x1b[8^", {ext(117)}},
      {"Ctrl-PgUp", "\x1b[5^", {ext(132)}},
      {"Ctrl-F1", "\x1b[11^", {ext(94)}},
      {"Ctrl-F10", "\x1b[21^", {ext(103)}},
      {"Shift-F11", "\x1b[23$", {ext(135)}},
      {"Ctrl-Shift-F12", "\x1b[24@", {ext(138)}},
      {"Shift-Up", "\x1b[a", {ext(72)}},
      {"Shift-Left", "\x1b[d", {ext(75)}},
      {"Ctrl-Left", "\x1bOd", {ext(115)}},
      {"Ctrl-Right", "\x1bOc", {ext(116)}},
      {"Alt-Up", "\x1b\x1b[A", {ext(152)}},
      {"Alt-F1", "\x1b\x1b[11~", {ext(104)}},
      {"Alt-F10, xterm form behind ESC", "\x1b\x1b[21~", {ext(113)}},
      {"Alt-F4 through SS3", "\x1b\x1bOS", {ext(107)}},
      {"Alt-Ctrl-Left", "\x1b\x1bOd", {ext(155)}},
  });
}

TEST(KeyDecoder, PlainBytesControlKeysAndEscBeforeAKey) {
  check_cases({
      {"letters", "aZ", {"a", "Z"}},
      {"Enter", "\r", {ch(13)}},
      {"Tab", "\t", {ch(9)}},
      {"Backspace as DEL", "\x7f", {ch(8)}},
      {"Backspace as ^H", "\x08", {ch(8)}},
      {"Ctrl-A", "\x01", {ch(1)}},
      {"Ctrl-Y", "\x19", {ch(25)}},
      {"Ctrl-Z", "\x1a", {ch(26)}},
      {"Ctrl-O", "\x0f", {ch(15)}},
      {"NUL", std::string(1, '\0'), {ext(3)}},
      {"ESC then a letter", "\x1b" "a", {ch(27), "a"}},
      {"ESC then a capital", "\x1b" "A", {ch(27), "A"}},
      {"ESC then j", "\x1bj", {ch(27), "j"}},
      {"ESC then a digit", "\x1b" "1", {ch(27), "1"}},
      {"ESC then 0", "\x1b" "0", {ch(27), "0"}},
      {"ESC then Backspace", "\x1b\x7f", {ch(27), ch(8)}},
      {"ESC then Enter", "\x1b\r", {ch(27), ch(13)}},
      {"ESC then Ctrl-A", "\x1b\x01", {ch(27), ch(1)}},
      {"ESC then a blank", "\x1b ", {ch(27), " "}},
      {"ESC then ESC then a letter", "\x1b\x1bn", {ch(27), ch(27), "n"}},
      {"several keys in one read", "ab\x1b[Ac\r", {"a", "b", ext(72), "c", ch(13)}},
  });
}

TEST(KeyDecoder, Utf8BecomesCp437) {
  check_cases({
      {"umlauts",
       "äöüßÄÖÜ",
       {ch(0x84), ch(0x94), ch(0x81), ch(0xE1), ch(0x8E), ch(0x99), ch(0x9A)}},
      {"box drawing", "═", {ch(0xCD)}},
      {"four-byte character without CP437 form", "x\xF0\x9F\x98\x80y", {"x", bell(), "y"}},
      {"stray continuation byte", "\x84z", {"z"}},
      {"lead byte cut short", "\xC3(", {"("}},
      {"overlong slash", "\xC0\xAF!", {"!"}},
      {"overlong CR is no Enter", "\xC0\x8D!", {"!"}},
      {"encoded surrogate", "\xED\xA0\x80!", {"!"}},
      {"invalid byte", "\xFF!", {"!"}},
      {"truncated at the end", "q\xC3", {"q"}},
      {"ESC before a character", "\x1bä", {ch(27), ch(0x84)}},
  });
}

// Typed text never acts as a control key: of the glyph forms of the control bytes only
// "§" and "¶" are text; a character CP437 lacks becomes its nearest form or the bell.
TEST(KeyDecoder, TypedCharactersStayText) {
  check_cases({
      {"paragraph and pilcrow", "§¶", {ch(0x15), ch(0x14)}},
      {"arrow glyphs of ESC and Ctrl-Y", "←↓", {bell(), bell()}},
      {"other control glyphs", "☺♪⌂", {bell(), bell(), bell()}},
      {"dashes", "a–b—c", {"a", "-", "b", "-", "c"}},
      {"double quotation marks", "„x“”", {"\"", "x", "\"", "\""}},
      {"single quotation marks", "‚‘’", {"'", "'", "'"}},
      {"ellipsis and euro sign as one key each", "…€", {"...", "EUR"}},
      {"no obvious form", "\u0142\u2603", {bell(), bell()}},
      {"the control bytes themselves are keys", "\x15\x19", {ch(0x15), ch(0x19)}},
  });
}

TEST(KeyDecoder, SequencesNoKeySendsAreSwallowedWhole) {
  check_cases({
      {"SGR mouse", "\x1b[<0;10;5Mx", {"x"}},
      {"SGR mouse release", "\x1b[<0;10;5mx", {"x"}},
      {"X10 mouse with raw bytes", "\x1b[M !!x", {"x"}},
      {"X10 mouse with raw ESC byte", "\x1b[M\x1b!!x", {"x"}},
      {"focus in", "\x1b[Ix", {"x"}},
      {"focus out", "\x1b[Ox", {"x"}},
      {"paste markers", "\x1b[200~hi\x1b[201~", {"h", "i"}},
      {"device attributes", "\x1b[?62;4cx", {"x"}},
      {"cursor position report", "\x1b[24;80Rx", {"x"}},
      {"mode report", "\x1b[?1049;2$yx", {"x"}},
      {"unknown number", "\x1b[99~x", {"x"}},
      {"keypad centre", "\x1b[Ex", {"x"}},
      {"unknown SS3 final", "\x1bOzx", {"x"}},
      {"unknown Linux console form", "\x1b[[Zx", {"x"}},
      {"modifier out of range", "\x1b[1;99Ax", {"x"}},
      {"sequence broken off by a control byte", "\x1b[1;\rx", {ch(27), "[", "1", ";", ch(13), "x"}},
      {"SS3 broken off by a control byte", "\x1bO\t", {ch(27), "O", ch(9)}},
  });
}

TEST(KeyDecoder, RunawaySequenceIsCutOff) {
  // A sequence that never ends must not hold back the keys behind it for ever.
  const std::string bytes = "\x1b[" + std::string(500, '1') + "x";
  for (const Keys& keys : {decode_at_once(bytes), decode_byte_by_byte(bytes)}) {
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "x");
  }
}

TEST(KeyDecoder, TimeOutSettlesWhatIsHeld) {
  check_cases({
      {"lone ESC", "\x1b", {ch(27)}},
      {"ESC ESC", "\x1b\x1b", {ch(27), ch(27)}},
      {"ESC [ alone is two keys", "\x1b[", {ch(27), "["}},
      {"ESC O alone is two keys", "\x1bO", {ch(27), "O"}},
      {"an unfinished sequence is its keys", "\x1b[1;", {ch(27), "[", "1", ";"}},
      {"ESC ESC [ alone", "\x1b\x1b[", {ch(27), ch(27), "["}},
      {"ESC before an ordinary key sequence", "x\x1b", {"x", ch(27)}},
  });
}

TEST(KeyDecoder, ReportsUnfinishedSequencesUntilTheyComplete) {
  KeyDecoder d;
  std::string k;
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kEmpty);
  d.feed("\x1b");
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kNeedMore);
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kNeedMore) << "asking again must not settle it";
  d.feed("[1;5");
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kNeedMore);
  d.feed("C");
  ASSERT_EQ(d.next(k), KeyDecoder::Result::kKey);
  EXPECT_EQ(k, ext(116));
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kEmpty);
  EXPECT_TRUE(d.empty());

  d.feed("\xC3");
  EXPECT_EQ(d.next(k), KeyDecoder::Result::kNeedMore);
  d.feed("\xA4");
  ASSERT_EQ(d.next(k), KeyDecoder::Result::kKey);
  EXPECT_EQ(k, ch(0x84));
}

}  // namespace
}  // namespace platform
