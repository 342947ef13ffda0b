// Key reading. A key text is one character, or character 0 followed by the scan code.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

namespace key {
// Scan codes the toolkit compares against.
inline constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                     kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83, kShiftTab = 15;
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                     kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr int kShiftF1 = 84;   // 84..93
inline constexpr int kCtrlF1 = 94;    // 94..103
inline constexpr int kAltF1 = 104;    // 104..113
inline constexpr int kAltF10 = 113;

inline constexpr char kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;

// The key text of an extended key.
inline std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline bool is_extended(std::string_view k) { return k.size() == 2 && k[0] == '\0'; }
}  // namespace key

// Waits for a key. In diagnostic mode Alt-F10 writes a screen dump and reading goes on.
std::string READ_KEY();
// The empty text at once when no key is waiting, else the key as READ_KEY reads it.
std::string POLL_KEY();
void WAIT_KEY();
bool ESC_KEY();
void BEEP();

}  // namespace runtime
