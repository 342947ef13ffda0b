// Shared pieces of the setup end-to-end tests: starting the program in a terminal, its main
// menu, typing keys and reading the files it writes. Header only: the setup test binary is
// built from the setup_*_test.cpp files alone.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e::setup_e2e {

inline const std::string kSetup = SETUP_BINARY;
// korvalis is built next to setup.
inline std::string korvalis_binary() {
#ifdef KORVALIS_BINARY
  return KORVALIS_BINARY;
#else
  return (std::filesystem::path(kSetup).parent_path() / "korvalis").string();
#endif
}

inline constexpr std::string_view kMenuTitle = "wuka Installationsprogramm [2.20]:";

inline std::string down() { return key::cursor(key::Cursor::kDown); }
inline std::string downs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += down();
  return s;
}
inline std::string f3() { return key::function(3); }
inline std::string ctrl_y() { return key::ctrl('y'); }
// Clears a cell, types text into it and leaves it with Enter.
inline std::string cell(std::string_view text) { return ctrl_y() + std::string(text) + std::string(key::kEnter); }

// The number of screen cells of a UTF-8 text.
inline int cells(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The record of n bytes at offset of a file, or what there is of it.
inline std::string bytes_at(const std::string& file, std::size_t offset, std::size_t n) {
  return offset >= file.size() ? std::string() : file.substr(offset, n);
}

class SetupE2eTest : public ::testing::Test {
 protected:
  // The terminal and its scratch directory, before the program starts.
  PtyTerminal& open() {
    term_ = std::make_unique<PtyTerminal>();
    return *term_;
  }
  PtyTerminal& launch(std::vector<std::string> arguments = {}) {
    if (!term_) open();
    term_->start({kSetup, std::move(arguments), {}});
    return *term_;
  }
  PtyTerminal& start(std::vector<std::string> arguments = {}) {
    open();
    return launch(std::move(arguments));
  }
  PtyTerminal& term() { return *term_; }
  const ScratchDir& dir() { return term_->dir(); }

  // The whole main menu: its title in the top edge of the box, its last line, the end of
  // its bottom edge, and rows 0 and 23 blank. A screen arrives row by row, so a check of a few rows alone could still
  // see the menu of before while the next screen is on its way.
  ::testing::AssertionResult wait_for_menu() {
    const std::string blank(80, ' ');
    return term_->wait_until(
        [&] {
          return term_->text(6, 24, cells(kMenuTitle)) == kMenuTitle &&
                 term_->text(16, 24, 17) == "<0> Programmende " && term_->text(18, 58, 1) == "▀" &&
                 term_->row_text(0) == blank &&
                 term_->row_text(23) == blank;
        },
        "the main menu");
  }
  // A table screen with its title on row 0 and its bottom frame line on row 23.
  ::testing::AssertionResult wait_for_table(std::string_view title) {
    return term_->wait_until(
        [&] {
          const std::string bottom = term_->text(23, 0, 1);
          return term_->row_text(0).find(title) != std::string::npos && (bottom == "└" || bottom == "╙");
        },
        "the table \"" + std::string(title) + "\"");
  }

  // ESC, then the main menu again. ESC is typed alone: a byte that followed it at once would
  // make it the start of a key sequence.
  ::testing::AssertionResult esc_to_menu() {
    term_->type(key::kEsc);
    return wait_for_menu();
  }
  // Leaves the program from its main menu with 0; it must end with exit code 0.
  ::testing::AssertionResult quit() {
    term_->type("0");
    auto ended = term_->wait_for_exit();
    if (!ended) return ended;
    if (!(term_->exit_status() == ExitStatus::exit_code(0)))
      return ::testing::AssertionFailure() << "ended with " << describe(*term_->exit_status());
    return ::testing::AssertionSuccess();
  }

 private:
  std::unique_ptr<PtyTerminal> term_;
};

}  // namespace e2e::setup_e2e
