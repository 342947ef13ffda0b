// XSAM_REPORT and BRAM_REPORT as the user sees them: the program's message boxes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recfiles/screen/screen_testing.h"
#include "runtime/files.h"

namespace recfiles {
namespace {

namespace e = xsam_error;

// Joins a small record file with a simulated screen and keyboard. The tests bring an object into
// an error state, queue keys, call XSAM_REPORT and read the screen as it stood while the box
// waited.
class ReportTest : public testing::SmallFileTest<testing::ScreenTest> {
 protected:
  // The lines of the message box at the latest wait: every second row below its title,
  // without the frame and the blanks around them.
  std::vector<std::string> box_lines() {
    const std::string screen = screen_at_wait();
    std::vector<std::string> rows;
    // A captured row is 80 characters plus one separator, hence the step of 81.
    for (std::size_t start = 0; start < screen.size(); start += 81) rows.push_back(screen.substr(start, 80));
    std::vector<std::string> lines;
    std::size_t r = 0;
    while (r < rows.size() && rows[r].find("Fehlermeldung:") == std::string::npos) ++r;
    // Starts two rows below the title. If no title was found, r is already past the end and the
    // result is empty.
    for (r += 2; r < rows.size(); r += 2) {
      // DBh is the solid block of the side frame. A blank row or DFh, the upper half block of the
      // bottom edge, ends the box.
      const std::size_t first = rows[r].find_first_not_of(" \xDB");
      if (first == std::string::npos || static_cast<unsigned char>(rows[r][first]) == 0xDF) break;
      std::string text = rows[r].substr(first);
      text.erase(text.find_last_not_of(" \xDB") + 1);
      lines.push_back(text);
    }
    return lines;
  }
};

// Slots count from 1, so 0 is the nearest invalid one.
TEST_F(ReportTest, ABadSlotNamesTheOperationAndTheSlot) {
  XSAM x;
  open(x);
  x.READSATZ(0);
  ASSERT_EQ(x.error_code(), e::kBadSlot);
  // The key has to be queued before the report, which waits for one.
  console.type({" "});
  XSAM_REPORT(x);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"Datei R.DAT : Probe", "Fehlerquelle:READSATZ",
                                                   std::string("Ungültige Satznummer:0"_cp),
                                                   std::string("Bitte Taste drücken!"_cp)}));
  EXPECT_EQ(runtime::row_text(12), std::string(80, ' '));  // cleared after the key
  EXPECT_EQ(x.error_code(), e::kBadSlot);                  // the state stays
}

// The key has 37 characters and set_error keeps 30, so the box shows "Ein sehr langer Suchbegriff
// de".
TEST_F(ReportTest, AMissingKeyIsShownCutTo30Characters) {
  XSAM x;
  open(x);
  // One stored record keeps the file from being empty, so that the search itself fails.
  vars::V_SET("r_name", 1, "Vorhanden");
  x.ADDREC();
  const std::string key = "Ein sehr langer Suchbegriff der fehlt";
  x.SUCHE(1, key);
  ASSERT_EQ(x.error_code(), e::kKeyNotFound);
  // The source is the inner SUCHERECORD, not the SUCHE that the test called.
  EXPECT_EQ(x.error_source(), "SUCHERECORD");
  // One key for each of the two reports.
  console.type({" ", " "});
  XSAM_REPORT(x);
  const std::vector<std::string> lines = box_lines();
  // Two heading lines, the message, the argument and the key prompt.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Fehlerquelle:SUCHERECORD");
  EXPECT_EQ(lines[2], "Datensatz nicht gefunden!");
  EXPECT_EQ(lines[3], key.substr(0, 30));
  XSAM_REPORT(x);  // the report does not clear the error: it shows again
  EXPECT_EQ(console.images_at_waits().size(), 2u);
  EXPECT_EQ(box_lines(), lines);
}

TEST_F(ReportTest, NothingIsShownForSuccessOrForAnEscThatTheMaskReports) {
  XSAM x;
  open(x);
  // Text in the corner would show any drawing or clearing by the two reports.
  runtime::WRITE_AT(0, 0, "unchanged");
  XSAM_REPORT(x);
  // 27 has no text in the table, so the report passes to the mask, which shows nothing for ESC.
  x.set_error_code(27);
  XSAM_REPORT(x);
  EXPECT_EQ(console.images_at_waits().size(), 0u);
  EXPECT_EQ(runtime::row_text(0, 0, 9), "unchanged");
}

TEST_F(ReportTest, AMaskErrorIsReportedByTheMask) {
  XSAM x;
  open(x);
  masks::MASKE& m = masks::STANDARDMASKE();
  masks::MASKE_BEGINN(m, 0, 0, "Suche");
  // A field of this name does not exist, which leaves a negative status in the mask.
  masks::MASKE_ZEILE(m, "|gibt_es_nicht]");
  ASSERT_LT(m.status, 0);
  // Hands the status over as SELECT does. The report then finds the same failure still in
  // STANDARDMASKE.
  x.set_error_code(m.status);
  console.type({" "});
  XSAM_REPORT(x);
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_NE(screen_at_wait().find("Maskengenerator:"), std::string::npos);
}

// A file changed by another program under the object, as the object leaves its error state.
TEST_F(ReportTest, AFileChangedUnderTheProgramAsksForARestart) {
  XSAM x;
  open(x);
  x.set_error(e::kChanged, "R.DAT", "ADDREC");
  console.type({" "});
  XSAM_REPORT(x);
  // The argument R.DAT gets no line of its own here; the file is named by the heading.
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"Datei R.DAT : Probe", "Fehlerquelle:ADDREC",
                                                   "Die Datei wurde von einem anderen",
                                                   std::string("Programm geändert! Es wird nichts"_cp),
                                                   "mehr gespeichert. Bitte neu starten!",
                                                   std::string("Bitte Taste drücken!"_cp)}));
}

// A write failing while a full file grows: the report names the write and ADDREC.
TEST_F(ReportTest, AFailedGrowthNamesTheWriteAndTheAdd) {
  XSAM x;
  // Capacity 1 lets the first ADDREC fill the file, so the second one has to enlarge it.
  x.INIT("r_name", testing::field_list("r_name,r_text"), "R.DAT", "Probe", 1, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  vars::V_SET("r_name", 1, "A");
  x.ADDREC();
  ASSERT_EQ(x.error_code(), 0);
  vars::V_SET("r_name", 1, "B");
  // Set only after the first record is stored, so the failure falls into the growth.
  net_io_fail_writes_after(0);
  x.ADDREC();
  // Cleared before the checks, so that later file work is not hit by the fault.
  net_io_clear_faults();
  ASSERT_EQ(x.error_code(), e::kWrite);
  console.type({" "});
  XSAM_REPORT(x);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"Datei R.DAT : Probe", "Fehlerquelle:ADDREC",
                                                   "Fehler beim Schreiben in Datei:", "R.DAT",
                                                   std::string("Bitte Taste drücken!"_cp)}));
}

// Walks the whole range from -339 to -300, where only -301 and -313 have no text. A new code in
// this range needs a table entry, or its report would go to the mask.
TEST_F(ReportTest, EveryCodeHasItsMessage) {
  for (int code = -339; code <= -300; ++code) {
    const bool unused = code == -301 || code == -313;
    EXPECT_EQ(xsam_message(code).empty(), unused) << code;
  }
  // The two kinds of file share codes but not always texts: for -333 the XSAM argument stands
  // within a line, the BRAM argument on its own.
  EXPECT_EQ(xsam_message(-333), std::string("Dateigröße falsch!\\Datei #\\ist vermutlich zerstört!\\"_cp));
  EXPECT_EQ(bram_message(-333), std::string("Dateigröße falsch!\\Datei\\#\\ist vermutlich zerstört!\\"_cp));
  EXPECT_EQ(bram_message(-300), std::string("Ungültige Satznummer:\\#\\"_cp));
  EXPECT_EQ(bram_message(-318), "Keine BRAM-Datei!\\");
  EXPECT_TRUE(bram_message(-302).empty());
}

TEST_F(ReportTest, AFileHeldExclusivelyByAnotherProcessIsRefused) {
  {
    // Creates R.DAT and closes it again, so that the parent holds no handle when the child opens
    // it exclusively.
    XSAM x;
    open(x);
    x.CLOSE();
  }
  // One pipe tells the parent that the file is held, the other tells the child to let go.
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    int h = 0;
    char c = NET_OPEN_EXCL(h, "R.DAT") == 0 ? 'y' : 'n';
    // The child blocks in read with the file open. It leaves through _exit, so that it runs
    // neither the remaining tests nor the parent's cleanup.
    if (write(to_parent[1], &c, 1) != 1 || read(to_child[0], &c, 1) != 1) _exit(1);
    _exit(0);
  }
  char c = 0;
  // Waiting for the answer rules out that the parent tries the file before the child holds it.
  ASSERT_EQ(read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  XSAM x;
  x.INIT_OPEN("R.DAT", false, true);
  EXPECT_EQ(x.error_code(), e::kDenied);
  EXPECT_EQ(x.error_source(), "INIT_EXISTING");
  EXPECT_EQ(x.error_argument(), "READ: R.DAT");
  console.type({" "});
  XSAM_REPORT(x);
  const std::vector<std::string> lines = box_lines();
  // Two heading lines, three message lines and the key prompt. This message has no '#', so "READ:
  // R.DAT" does not appear.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Dateizugriff verweigert");
  EXPECT_EQ(lines[3], "Netzwerkkonflikt oder");
  EXPECT_EQ(lines[4], "Schreibschutz auf Datei");

  c = 'q';
  ASSERT_EQ(write(to_child[1], &c, 1), 1);
  // The child's end releases the file, so the second attempt must come after waitpid. It also
  // shows that the same object can be used again after a refusal.
  waitpid(holder, nullptr, 0);
  x.INIT_OPEN("R.DAT", false, true);
  EXPECT_EQ(x.error_code(), 0);
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);
}

using BramTest = testing::BlockFileTest<testing::ScreenTest>;

TEST_F(BramTest, EscDuringCreationLeavesNoFile) {
  BRAM b;
  BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "", 4);
  console.type({"a", "\x1b"});
  BRAM_OPEN(b, false);
  // ESC during creation gives the record-file code -332, not the 27 that SELECT stores.
  EXPECT_EQ(b.error_code, e::kEscape);
  EXPECT_FALSE(runtime::FILE_EXISTS("2_MTEX.DAT"));
  // The counter is right-aligned in ten columns and still stands at the first record.
  EXPECT_EQ(runtime::row_text(6, 17, 23), "Erzeuge Satz:" + std::string(9, ' ') + "1");
}

TEST_F(BramTest, AFileChangedUnderTheProgramAsksForARestart) {
  BRAM b;
  create(b);
  b.error_code = e::kChanged;
  console.type({" "});
  BRAM_REPORT(b);
  const std::string screen = screen_at_wait();
  for (const std::string& line : std::vector<std::string>{"Datei 2_MTEX.DAT : KORV+ Mahntexte", "Die Datei wurde von einem anderen",
                                 std::string("Programm geändert! Es wird nichts"_cp),
                                 "mehr gespeichert. Bitte neu starten!"})
    EXPECT_NE(screen.find(line), std::string::npos) << line;
}

TEST_F(BramTest, TheReportNamesTheFileAndPutsTheArgumentOnItsOwnLine) {
  BRAM b;
  create(b);
  BRAM_GET(b, 7);
  console.type({" "});
  BRAM_REPORT(b);
  const std::string screen = screen_at_wait();
  EXPECT_NE(screen.find("Datei 2_MTEX.DAT : KORV+ Mahntexte"), std::string::npos);
  EXPECT_NE(screen.find("Ungültige Satznummer:"_cp), std::string::npos);
  // Unlike the XSAM report, the BRAM report names no failing operation.
  EXPECT_EQ(screen.find("Fehlerquelle"), std::string::npos);
  const std::size_t line = screen.find("Ungültige Satznummer:"_cp);
  // Box lines lie two rows apart, and 81 characters make one captured row.
  EXPECT_EQ(screen.substr(line + 81 * 2, 1), "7");  // two rows further, same column
  // A code of the common list goes to its message.
  b.error_code = -2;
  console.type({" "});
  BRAM_REPORT(b);
  EXPECT_NE(screen_at_wait().find("Satz nicht vorhanden."), std::string::npos);
}

}  // namespace
}  // namespace recfiles
