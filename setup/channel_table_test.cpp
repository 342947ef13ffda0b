#include "setup/channel_table.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/print.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;
using runtime::testing::TempDir;

class ChannelTableTest : public testing::SetupTest {
 protected:
  static print::Channel& channel(int n) { return print::state().channels[static_cast<std::size_t>(n)]; }
  // The screen at the n-th key wait, as text rows.
  std::string row_at_wait(std::size_t wait, int r, int column, int count) const {
    const auto& image = console.images_at_waits().at(wait);
    std::string s;
    for (int c = column; c < column + count; ++c) s += static_cast<char>(image[(r * 80 + c) * 2]);
    return s;
  }
};

// Channel 6: name, device, a driver picked with F3, flags A and P; ESC writes the file.
TEST_F(ChannelTableTest, EditedChannelIsStoredAndWritten) {
  repeat(kDown, 5);
  type_text("Kasse");
  type({kEnter});
  type_text("R*.TXT");
  type({kEnter, kF3, kDown, kDown, kEnter, kEnter, "j", kEnter, kEnter, "x", kEnter, kEsc});
  channel_screen();
  EXPECT_EQ(console.keys_left(), 0u);
  const print::Channel& c = channel(6);
  EXPECT_EQ(c.name, "Kasse");
  EXPECT_EQ(c.device, "R*.TXT");
  EXPECT_EQ(c.driver, "EPSONFX");
  EXPECT_TRUE(c.append);
  EXPECT_FALSE(c.start_prompt);
  EXPECT_TRUE(c.page_prompt);
  EXPECT_FALSE(c.initialise);

  const std::string file = TempDir::read("VOXRAN.DRK");
  ASSERT_EQ(file.size(), 2572u);
  std::string record;
  record += '\5' + std::string("Kasse") + std::string(15, '\0');
  record += '\7' + std::string("EPSONFX") + std::string(18, '\0');
  record += '\6' + std::string("R*.TXT") + std::string(19, '\0');
  record += std::string("\1\0\0\1", 4);
  EXPECT_EQ(file.substr(31 + 77 * 6, 77), record);
  // The rows after it are the defaults as before.
  EXPECT_EQ(file.substr(31 + 77 * 5, 1), "\x07");  // "Spooler"
  EXPECT_EQ(cp437::to_utf8(row(4 + 5, 0, 79)),
            "│06│Kasse               │R*.TXT                   │EPSONFX              │X│ │X│");
}

// A PDF document is a file name like any other, flag A included (printing starts a new
// document all the same); it is kept as typed and read back from the channel file.
TEST_F(ChannelTableTest, PdfDocumentIsAcceptedAsAFileName) {
  type({kCtrlY});
  type_text("Rechnungen als PDF");
  type({kEnter, kCtrlY});
  type_text("rech*.pdf");
  type({kEnter, kEnter, "x", kEnter, kEsc});
  channel_screen();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(channel(1).device, "rech*.pdf");
  EXPECT_TRUE(channel(1).append);
  channel(1) = print::Channel{};
  ASSERT_EQ(print::DR_KANAELE_LADEN(), 0);
  EXPECT_EQ(channel(1).name, "Rechnungen als PDF");
  EXPECT_EQ(channel(1).device, "rech*.pdf");
  EXPECT_TRUE(channel(1).append);
}

// The box stands at column 40, two rows above the cell but not below row 14, and covers
// nothing once it is closed.
TEST_F(ChannelTableTest, F3OffersTheBuiltInDriversInABox) {
  struct Case {
    int downs;
    int box_row;
  };
  for (const Case c : {Case{5, 7}, Case{0, 2}, Case{18, 14}, Case{31, 14}}) {
    SCOPED_TRACE(c.downs);
    repeat(kDown, c.downs);
    type({kEnter, kEnter, kF3});
    const std::size_t box_wait = console.images_at_waits().size() + c.downs + 3;
    type({kEsc, kEsc});
    channel_screen();
    EXPECT_EQ(cp437::to_utf8(row_at_wait(box_wait, c.box_row, 40, 37)),
              "┌───────────────────────────────────┐");
    EXPECT_EQ(row_at_wait(box_wait, c.box_row + 1, 40, 37),
              "\xb3" + std::string("Interne Druckertreiber:") + std::string(12, ' ') + "\xb3");
    EXPECT_EQ(row_at_wait(box_wait, c.box_row + 3, 41, 35), " ASCII     Datenexport >> ASCII    ");
    EXPECT_EQ(row_at_wait(box_wait, c.box_row + 6, 41, 35), " EPSONLQ   Epson 24-Nadel-Drucker  ");
    EXPECT_EQ(row_at_wait(box_wait, c.box_row + 9, 41, 35), " PS        PS-Drucker (Courier)    ");
    EXPECT_EQ(cp437::to_utf8(row_at_wait(box_wait, c.box_row + 10, 40, 1)), "└");
    // The screen after the box is the table again.
    EXPECT_EQ(row_at_wait(box_wait + 1, c.box_row, 40, 37), row_at_wait(box_wait - 1, c.box_row, 40, 37));
    // ESC in the box leaves the cell as it was.
    EXPECT_EQ(channel(c.downs + 1).driver, "");
  }
}

TEST_F(ChannelTableTest, TheBoxStartsAtTheDriverInTheCell) {
  channel(1).driver = "hpdj500";
  type({kEnter, kEnter, kF3, kDown, kEnter, kEsc});
  channel_screen();
  EXPECT_EQ(channel(1).driver, "HPLJ2");
}

TEST_F(ChannelTableTest, FlagCellsTakeJXYInEitherCase) {
  const std::pair<std::string, bool> cases[] = {{"J", true},  {"j", true},  {"X", true},  {"x", true},
                                                {"Y", true},  {"y", true},  {"N", false}, {"1", false},
                                                {" ", false}, {"n", false}};
  for (const auto& [typed, set] : cases) {
    SCOPED_TRACE(typed);
    channel(1).append = !set;
    type({kEnter, kEnter, kEnter, kCtrlY});
    type_text(typed);
    type({kEnter, kEsc});
    channel_screen();
    EXPECT_EQ(channel(1).append, set);
    EXPECT_EQ(row(4, 73, 1), set ? "X" : " ");
  }
}

// Cells are trimmed; a text longer than its cell that was not edited stays whole.
TEST_F(ChannelTableTest, TextsAreTrimmedAndUntouchedLongTextsKept) {
  channel(2).driver = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  channel(3).driver = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  channel(0).name = "Kanal null";
  channel(0).initialise = true;
  channel(4).initialise = true;
  type({kDown, kDown});
  type({kCtrlY, " ", " ", "L", "P", "T", kEnter, kEnter, kCtrlY, "E", "P", "S", kEsc});
  channel_screen();
  EXPECT_EQ(channel(3).name, "LPT");
  EXPECT_EQ(channel(3).driver, "EPS");
  EXPECT_EQ(channel(2).driver, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(channel(0).name, "Kanal null");
  EXPECT_TRUE(channel(0).initialise);
  EXPECT_TRUE(channel(4).initialise);
}

// Rows are neither deleted nor inserted in the setup tables.
TEST_F(ChannelTableTest, F5AndF6ChangeNothing) {
  const auto before = print::state().channels;
  const std::string f5 = runtime::key::extended(runtime::key::kF5), f6 = runtime::key::extended(runtime::key::kF6);
  type({f5, kDown, f6, kDown, f5, f6, kEsc});
  channel_screen();
  for (int n = 0; n < print::kChannelCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(channel(n).name, before[static_cast<std::size_t>(n)].name);
    EXPECT_EQ(channel(n).device, before[static_cast<std::size_t>(n)].device);
  }
  EXPECT_EQ(cp437::to_utf8(row(5, 0, 25)), "│02│Standard LPT2       │");
}

TEST_F(ChannelTableTest, TheLastChannelIs32) {
  repeat(kPgDn, 3);
  type({kEsc});
  channel_screen();
  EXPECT_EQ(cp437::to_utf8(row(22, 0, 25)), "│32│POSTSCRIPT          │");
}

}  // namespace
}  // namespace setup
