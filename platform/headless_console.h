// A console without a terminal, for tests: keys come from a queue, the last presented image
// and everything written to standard output are kept for inspection.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

// Thrown when code waits for a key and the test queued none: the test fails at once
// instead of hanging.
struct OutOfKeys : std::logic_error {
  OutOfKeys() : std::logic_error("headless console: the code waited for a key, none queued") {}
};

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(DisplayKind kind = DisplayKind::kColour) : kind_(kind) {}

  // Queues key texts; each element is one key ("a", "\r", std::string("\0H", 2) ...).
  void type(std::initializer_list<std::string> keys);
  void type_key(std::string key) { keys_.push_back(std::move(key)); }
  // Queues every character of text as a key of its own.
  void type_text(std::string_view text);
  // Makes the next read past the queued keys report the end of input instead of failing.
  void end_input() { end_after_keys_ = true; }

  std::size_t keys_left() const { return keys_.size(); }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  const std::string& stdout_text() const { return stdout_; }
  const std::vector<std::uint8_t>& presented() const { return image_; }
  // The last presented image at each waiting read, in order: what the user saw when a
  // key was asked for.
  const std::vector<std::vector<std::uint8_t>>& images_at_waits() const { return waits_; }
  // A long-running driver (a benchmark of thousands of prompts) keeps no images.
  void keep_images_at_waits(bool keep) { keep_waits_ = keep; }
  bool restored() const { return restored_; }

  DisplayKind display_kind() const override { return kind_; }
  void present(const std::uint8_t* image) override;
  std::optional<std::string> read_key(bool wait) override;
  void beep() override { ++beeps_; }
  void write_stdout(std::string_view bytes) override { stdout_.append(bytes); }
  void restore() override { restored_ = true; }

 private:
  DisplayKind kind_;
  std::deque<std::string> keys_;
  bool end_after_keys_ = false;
  int beeps_ = 0;
  int presents_ = 0;
  std::string stdout_;
  std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(kImageBytes, 0);
  std::vector<std::vector<std::uint8_t>> waits_;
  bool keep_waits_ = true;
  bool restored_ = false;
};

}  // namespace platform
