// The console: the one thing that stands between the programs and the terminal.
//
// The runtime keeps its own 80 x 25 screen image (character byte, attribute byte per
// cell) and hands it to the console before every key wait; the console shows it. Keys come
// back as key texts: one CP437 character, or character 0 followed by a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCells = kRows * kColumns;
inline constexpr int kImageBytes = kCells * 2;

// What the output can show; decides display mode and colour flag at start.
enum class DisplayKind {
  kNotATerminal,  // standard output is a file or pipe
  kMonochrome,    // a terminal without colours
  kColour,        // a terminal with colours
};

// Thrown by a read when input has ended (end of file, hang-up, SIGTERM): the program ends
// in an orderly way.
struct InputEnded {};

class Console {
 public:
  virtual ~Console() = default;

  virtual DisplayKind display_kind() const = 0;

  // Shows the screen image (kImageBytes bytes). Only what changed since the last call needs
  // to reach the terminal.
  virtual void present(const std::uint8_t* image) = 0;

  // Waits for a key (wait) or returns std::nullopt at once when none is waiting.
  // Throws InputEnded when no key can come any more.
  virtual std::optional<std::string> read_key(bool wait) = 0;

  virtual void beep() = 0;

  // Plain output to standard output, used before the screen takes over and in ansi mode.
  virtual void write_stdout(std::string_view bytes) = 0;

  // False when keys come from a file or pipe rather than from a person at a terminal.
  virtual bool input_is_terminal() const { return true; }

  // Gives the terminal back as it was found; called once at the end.
  virtual void restore() = 0;

  // True when the console can show pictures (a terminal that reports sixel graphics).
  virtual bool shows_pictures() { return false; }
  // Shows a picture from the top left corner; the next present() redraws the whole text
  // screen over it.
  virtual void show_picture(const Picture& /*picture*/) {}
};

}  // namespace platform
