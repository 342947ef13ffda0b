// Shared pieces of the korvalis end-to-end tests: starting the program, the main menu as
// the screen must show it, colour files, and the checks of a terminal given back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace e2e {

inline const std::string kKorvalis = KORVALIS_BINARY;

// A PC text colour 0..15 as the terminal colour number: the PC order has blue and red,
// cyan and brown swapped against the ANSI order; 8..15 are the bright forms.
constexpr int ansi(int pc) {
  constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7] + (pc & 8);
}

// Foreground and background as terminal colour numbers.
struct Colours {
  int fg;
  int bg;
  friend bool operator==(const Colours&, const Colours&) = default;
};
inline Colours pc_colours(int fg, int bg) { return {ansi(fg), ansi(bg)}; }
inline Colours colours_of(const Cell& cell) { return {cell.fg, cell.bg}; }
std::ostream& operator<<(std::ostream& out, const Colours& c);

inline constexpr std::string_view kMenuTitle = "Programmwahl KORVALIS [2.00]:";
// The box a start shows once for a booking that was cut off, before the main menu.
inline constexpr std::string_view kBookingReportTitle = "Unvollständige Buchung:";
inline constexpr std::array<std::string_view, 7> kMenuLines = {
    "<1> Rechnungsmenu", "<2> Stammdatenmenu",   "<3> Artikelkartei",   "<4> Kundenkartei",
    "<5> OP-Verwaltung", "<6> Mailing-Programm", "<0> Programm beenden"};
inline constexpr int kMenuRow = 4;
inline constexpr int kMenuColumn = 23;
inline constexpr int kMenuWidth = 33;
inline constexpr int kMenuTextColumn = 26;

// The colours of the screen roles the main menu shows.
struct MenuColours {
  Colours background;  // role 1
  Colours frame;       // role 4
  Colours interior;    // role 7
  Colours title;       // role 8
};
// The built-in colour roles in colour-direct mode.
inline const MenuColours kDefaultMenuColours = {pc_colours(15, 2), pc_colours(0, 2),
                                                pc_colours(0, 7), pc_colours(15, 4)};

// Cell for cell over the whole 80 x 25 screen: the block-framed menu in these colours on the
// cleared background.
::testing::AssertionResult colour_menu_shown(const PtyTerminal& term, const MenuColours& colours);
// The double-line frame of the monochrome display, with no colour but grey on black.
::testing::AssertionResult mono_menu_shown(const PtyTerminal& term);
// Wait until the whole screen is as the two checks above expect.
::testing::AssertionResult wait_for_colour_menu(PtyTerminal& term,
                                                const MenuColours& colours = kDefaultMenuColours);
::testing::AssertionResult wait_for_mono_menu(PtyTerminal& term);
// Waits until the menu title stands in the top edge of the box.
::testing::AssertionResult wait_for_main_menu(PtyTerminal& term, Duration timeout = kDefaultTimeout);

// The end question "KORVALIS beenden:" in its centred box.
::testing::AssertionResult wait_for_end_question(PtyTerminal& term);
// The end question while the working invoice (number as typed, or none) has lines that were
// neither booked nor archived.
::testing::AssertionResult wait_for_unkept_invoice_question(PtyTerminal& term,
                                                            std::string_view number);

// After the program ended: the normal screen with what the shell had shown, the cursor
// shown and the line discipline as before. Where the program had reason to write on the
// normal screen (its ansi mode clears it, a crash report scrolls it), the shell's screen
// need not be back.
enum class ShellScreen { kBack, kMayBeGone };
::testing::AssertionResult terminal_restored(const PtyTerminal& term,
                                             ShellScreen shell = ShellScreen::kBack);

// One colour role record of a colour file: name, colour-direct, alternative and
// monochrome pairs (PC colours).
struct RoleRecord {
  std::string name;
  std::array<int, 6> colours;
};
// A colour file of 65 roles: the 29-byte header and 65 records of 23 bytes.
std::string colour_file(const std::array<RoleRecord, 65>& roles);

// Today, or a number of days later, as the program's date variable holds it: day, month and
// the year's last two digits, each in two digits with a leading zero, separated by points.
std::string today(int days_later = 0);

// A fixture that owns one terminal with korvalis in it.
class KorvalisTest : public ::testing::Test {
 protected:
  // Creates the terminal (and its scratch directory) without starting the program.
  PtyTerminal& open(TerminalOptions options = {});
  // Starts korvalis in the terminal opened before (or a default one).
  PtyTerminal& launch(std::vector<std::string> arguments = {});
  PtyTerminal& start(std::vector<std::string> arguments = {}, TerminalOptions options = {}) {
    open(std::move(options));
    return launch(std::move(arguments));
  }
  PtyTerminal& term() { return *term_; }

 private:
  std::unique_ptr<PtyTerminal> term_;
};

}  // namespace e2e
