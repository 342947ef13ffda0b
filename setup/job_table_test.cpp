#include "setup/job_table.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/files.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;
using runtime::testing::TempDir;

class JobTableTest : public testing::SetupTest {
 protected:
  static print::Job& job(int n) { return print::state().jobs[static_cast<std::size_t>(n)]; }
  static std::array<std::uint8_t, 6> ks(std::initializer_list<int> v) {
    std::array<std::uint8_t, 6> a{};
    std::size_t i = 0;
    for (int k : v) a[i++] = static_cast<std::uint8_t>(k);
    return a;
  }
  // Types text over a cell and leaves it with Enter.
  void cell(std::string_view text) {
    type({kCtrlY});
    type_text(text);
    type({kEnter});
  }
};

TEST_F(JobTableTest, WithoutAJobFileOnlyTheNoteIsShown) {
  type({kEnter});
  job_screen();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shown(" Die Tabelle existiert nicht! "));
  EXPECT_TRUE(shown(" alle Ausdrucke auf Druckkanal 1. "));
  EXPECT_TRUE(shown(std::string(" Bitte Taste drücken!"_cp)));
  EXPECT_FALSE(runtime::FILE_EXISTS("VOXRAN.DRJ"));
}

// k1 blank, k2 3, k3 5 are stored as k1 3, k2 5.
TEST_F(JobTableTest, ChannelsArePackedToTheFront) {
  ASSERT_EQ(print::DR_JOBS_SPEICHERN(), 0);
  type({kEnter, kEnter});  // paper and width as they are
  cell("");
  cell("3");
  cell("5");
  type({kEsc});
  job_screen();
  EXPECT_EQ(job(1).channels, ks({3, 5}));
  EXPECT_EQ(job(1).paper, "Papier");
  EXPECT_EQ(job(1).width, 80);
  const std::string file = TempDir::read("VOXRAN.DRJ");
  ASSERT_EQ(file.size(), 5628u);
  EXPECT_EQ(file.substr(28 + 56 * 1 + 50, 6), std::string("\x03\x05\0\0\0\0", 6));
  EXPECT_EQ(file.substr(28 + 56 * 99 + 50, 6), std::string("\x20\0\0\0\0\0", 6));
}

TEST_F(JobTableTest, PaperWidthAndNumberLimits) {
  ASSERT_EQ(print::DR_JOBS_SPEICHERN(), 0);
  type({kDown});
  cell("Endlos 240mm");
  cell("0");     // not 1 .. 999: blank, stored as 0
  cell("33");    // no such channel
  cell("32");
  type({kEsc});
  job_screen();
  EXPECT_EQ(job(2).paper, "Endlos 240mm");
  EXPECT_EQ(job(2).width, 0);
  EXPECT_EQ(job(2).channels, ks({32}));
  EXPECT_EQ(cp437::to_utf8(row(5, 0, 75)),
            "│02│                    │Endlos 240mm        │   ││   │ 32│   │   │   │   │");
}

TEST_F(JobTableTest, RowsShowTheJobsAndTheHeadingFrame) {
  ASSERT_EQ(print::DR_JOBS_SPEICHERN(), 0);
  job(3).name = "KUNDENLISTEN";
  job(3).channels = ks({1, 4, 0, 0, 0, 6});
  type({kEsc});
  job_screen();
  EXPECT_EQ(row(0, 24, 32), std::string("Druckjobs und zugehörige Kanäle:"_cp));
  EXPECT_EQ(cp437::to_utf8(row(2, 0, 75)),
            "│Nr│Name                │Papier           │Breite││k1 │k2 │k3 │k4 │k5 │k6 │");
  EXPECT_EQ(cp437::to_utf8(row(6, 0, 75)),
            "│03│KUNDENLISTEN        │Papier              │ 80││  1│  4│   │   │   │  6│");
  EXPECT_EQ(cp437::to_utf8(row(3, 0, 52)),
            "├──┼────────────────────┼─────────────────┴──┬───┼┼─");
  // Untouched k6 stays and the names are not editable here.
  EXPECT_EQ(job(3).channels, ks({1, 4, 6}));
  EXPECT_EQ(job(3).name, "KUNDENLISTEN");
}

// The maintenance table edits names and all six channels and creates the missing file.
TEST_F(JobTableTest, MaintenanceTableEditsNamesAndAllChannels) {
  type({kDown});
  cell("RECHNUNGEN");
  type({kEnter, kEnter});  // paper, width
  cell("");
  cell("");
  cell("");
  cell("");
  cell("");
  cell("7");
  type({kEsc});
  maintenance_job_screen();
  EXPECT_EQ(job(2).name, "RECHNUNGEN");
  EXPECT_EQ(job(2).channels, ks({7}));
  EXPECT_EQ(job(1).channels, ks({1}));
  const std::string file = TempDir::read("VOXRAN.DRJ");
  ASSERT_EQ(file.size(), 5628u);
  EXPECT_EQ(file.substr(28 + 56 * 2, 11), std::string("\x0aRECHNUNGEN"));
}

TEST_F(JobTableTest, UntouchedLongPaperIsKept) {
  job(5).paper = "Formular A4 quer, Schacht 2";
  job(5).paper.resize(26);
  const std::string paper = job(5).paper;
  type({kEsc});
  maintenance_job_screen();
  EXPECT_EQ(job(5).paper, paper);
}

}  // namespace
}  // namespace setup
