// Turns the raw bytes a terminal sends for key presses into key texts: one CP437
// character, or character 0 followed by the PC scan code of an extended key.
//
// The decoder knows the forms of xterm (CSI and SS3, modifier parameters ;2 to ;8), VT220
// (CSI n ~), rxvt ($ ^ @ suffixes, lower-case cursor finals), the Linux console
// (ESC [ [ A..E) and tmux/screen, whatever TERM says. UTF-8 input becomes the CP437
// character ("§" 15h and "¶" 14h too); a character CP437 lacks becomes its nearest form
// where there is an obvious one ("–" "-", "„" '"', "…" "...", "€" "EUR": a key text of
// several characters), otherwise kBellKey. The glyph forms of the other control bytes
// ("←" for ESC, "↓" for Ctrl-Y) are kBellKey as well: a typed character never acts as a
// control key. Sequences no key sends (mouse, focus, paste markers, device reports) are
// dropped.
//
// ESC alone is ambiguous: it is the ESC key, or the start of a sequence still arriving. The
// decoder then answers kNeedMore; its caller waits kEscapeWait for another byte and, if
// none comes, asks again with timed_out set, which settles the bytes held so far. An ESC
// followed by bytes that begin no key sequence (a letter, a digit, an unfinished or broken
// sequence) is the ESC key and then those keys: typed fast, they are still all there.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How long to wait after a lone ESC (or any unfinished sequence) before it is taken as
// typed. Terminals write a whole key sequence at once, so a short gap suffices; 20 ms keeps
// the ESC key answered within 25 ms even on a busy machine.
inline constexpr std::chrono::milliseconds kEscapeWait{20};

// The key text of a typed character that has no place in a text: the reader sounds the bell.
inline constexpr std::string_view kBellKey{"\0\xff", 2};

// The nearest CP437 text of a character CP437 lacks, empty when there is no obvious one.
std::string_view nearest_cp437(char32_t cp);

class KeyDecoder {
 public:
  enum class Result {
    kKey,       // key holds the next key text
    kNeedMore,  // the bytes held begin an unfinished sequence: feed more, or time out
    kEmpty,     // no bytes held
  };

  void feed(std::string_view bytes);

  // The next key out of the bytes fed so far. timed_out: no byte has followed within
  // kEscapeWait, so an unfinished sequence is final (a lone ESC is the ESC key).
  Result next(std::string& key, bool timed_out = false);

  // Drops everything held (used when keys typed at a hidden screen must not count).
  void clear() { buffer_.clear(); }
  bool empty() const { return buffer_.empty(); }

 private:
  std::string buffer_;
};

}  // namespace platform
