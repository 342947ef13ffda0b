// The moves of the text editor between lines, apart from the screen, so that every rule
// can be checked on its own.
#pragma once

namespace app::mailing {

inline constexpr int kVisibleLines = 16;
inline constexpr int kLastTop = 20;  // the window shows lines top .. top + 15

struct EditorPlace {
  int line = 1;  // 1 .. 35
  int top = 1;   // first line in the window, 1 .. 20
  friend bool operator==(const EditorPlace&, const EditorPlace&) = default;
};

// The place after the line was left with leaving_key (a character code, or the scan code
// of an extended key, as the line editor reports it). ESC is not a move; the caller ends
// there. bell is set when the move runs against line 1 or line 35.
EditorPlace next_place(EditorPlace place, int leaving_key, bool& bell);

}  // namespace app::mailing
