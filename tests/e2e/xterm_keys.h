// The bytes an xterm sends for keys. Text is typed as its UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace e2e::key {

inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kShiftTab = "\x1b[Z";
inline constexpr std::string_view kBackspace = "\x7f";

// Modifier bits as xterm encodes them (the parameter is 1 + the bits).
enum Modifier : unsigned {
  kNoModifier = 0,
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
};

enum class Cursor { kUp, kDown, kRight, kLeft, kHome, kEnd };
enum class Edit { kInsert, kDelete, kPageUp, kPageDown };

// Cursor keys: CSI A unmodified (SS3 A when the program switched the terminal to
// application cursor keys), CSI 1;m A with modifiers.
std::string cursor(Cursor which, unsigned modifiers = kNoModifier, bool application = false);
// Insert, Delete, PgUp, PgDn: CSI n ~ or CSI n;m ~.
std::string edit(Edit which, unsigned modifiers = kNoModifier);
// F1 to F12: SS3 P..S for F1 to F4, CSI 15 ~ and on for F5 to F12, with modifiers in
// the CSI form.
std::string function(int number, unsigned modifiers = kNoModifier);
// Alt with a character: ESC before the character (xterm's metaSendsEscape).
std::string alt(char c);
// Ctrl with a letter: the control character.
std::string ctrl(char letter);

}  // namespace e2e::key
