/*
 * Turns key names and modifier bits into terminal escape sequences. The cursor, editing and
 * function key builders pick a final letter or a number from a table and leave the modifier
 * parameter to two shared CSI helpers; the Alt and Ctrl builders work on the character itself.
 */
#include "tests/e2e/xterm_keys.h"

#include <stdexcept>

namespace e2e::key {

namespace {

std::string csi_final(char final, unsigned modifiers) {
  if (modifiers == kNoModifier) return std::string("\x1b[") + final;
  // The parameter is one more than the bits: Ctrl+Shift+Up has bits 5 and gives ESC [1;6A.
  return "\x1b[1;" + std::to_string(1 + modifiers) + final;
}

std::string csi_tilde(int number, unsigned modifiers) {
  std::string s = "\x1b[" + std::to_string(number);
  if (modifiers != kNoModifier) s += ";" + std::to_string(1 + modifiers);
  return s + "~";
}

}  // namespace

std::string cursor(Cursor which, unsigned modifiers, bool application) {
  // Indexed by the enumerator's value, so the order must match Cursor.
  static constexpr char kFinal[] = {'A', 'B', 'C', 'D', 'H', 'F'};
  const char final = kFinal[static_cast<int>(which)];
  if (modifiers == kNoModifier && application) return std::string("\x1bO") + final;
  return csi_final(final, modifiers);
}

std::string edit(Edit which, unsigned modifiers) {
  static constexpr int kNumber[] = {2, 3, 5, 6};
  return csi_tilde(kNumber[static_cast<int>(which)], modifiers);
}

std::string function(int number, unsigned modifiers) {
  if (number >= 1 && number <= 4) {
    const char final = static_cast<char>('P' + number - 1);
    if (modifiers == kNoModifier) return std::string("\x1bO") + final;
    return csi_final(final, modifiers);
  }
  // F5 is entry 0; the numbers skip 16 and 22.
  static constexpr int kNumber[] = {15, 17, 18, 19, 20, 21, 23, 24};
  if (number < 5 || number > 12) throw std::out_of_range("no F" + std::to_string(number));
  return csi_tilde(kNumber[number - 5], modifiers);
}

std::string alt(char c) { return std::string("\x1b") + c; }

// Keeps the low five bits, so 'c' and 'C' both give 03h.
std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1f)); }

}  // namespace e2e::key
