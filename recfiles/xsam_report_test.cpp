// XSAM_REPORT and BRAM_REPORT as the user sees them, and refusals between real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"
#include "runtime/files.h"

namespace recfiles {
namespace {

namespace e = xsam_error;

class ReportTest : public testing::RecfilesTest {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("r_name|S40],r_text|S10]");
  }
  void open(XSAM& x) {
    x.INIT("r_name", testing::field_list("r_name,r_text"), "R.DAT", "Probe", 4, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
  }
  // The lines of the message box at the latest wait: every second row below its title,
  // without the frame and the blanks around them.
  std::vector<std::string> box_lines() {
    const std::string screen = screen_at_wait();
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < screen.size(); start += 81) rows.push_back(screen.substr(start, 80));
    std::vector<std::string> lines;
    std::size_t r = 0;
    while (r < rows.size() && rows[r].find("Fehlermeldung:") == std::string::npos) ++r;
    for (r += 2; r < rows.size(); r += 2) {
      const std::size_t first = rows[r].find_first_not_of(" \xDB");
      if (first == std::string::npos || static_cast<unsigned char>(rows[r][first]) == 0xDF) break;
      std::string text = rows[r].substr(first);
      text.erase(text.find_last_not_of(" \xDB") + 1);
      lines.push_back(text);
    }
    return lines;
  }
};

TEST_F(ReportTest, ABadSlotNamesTheOperationAndTheSlot) {
  XSAM x;
  open(x);
  x.READSATZ(0);
  ASSERT_EQ(x.error_code(), e::kBadSlot);
  console.type({" "});
  XSAM_REPORT(x);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"Datei R.DAT : Probe", "Fehlerquelle:READSATZ",
                                                   std::string("Ungültige Satznummer:0"_cp),
                                                   std::string("Bitte Taste drücken!"_cp)}));
  EXPECT_EQ(runtime::row_text(12), std::string(80, ' '));  // cleared after the key
  EXPECT_EQ(x.error_code(), e::kBadSlot);                  // the state stays
}

TEST_F(ReportTest, AMissingKeyIsShownCutTo30Characters) {
  XSAM x;
  open(x);
  vars::V_SET("r_name", 1, "Vorhanden");
  x.ADDREC();
  const std::string key = "Ein sehr langer Suchbegriff der fehlt";
  x.SUCHE(1, key);
  ASSERT_EQ(x.error_code(), e::kKeyNotFound);
  EXPECT_EQ(x.error_source(), "SUCHERECORD");
  console.type({" ", " "});
  XSAM_REPORT(x);
  const std::vector<std::string> lines = box_lines();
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
  runtime::WRITE_AT(0, 0, "unchanged");
  XSAM_REPORT(x);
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
  masks::MASKE_ZEILE(m, "|gibt_es_nicht]");
  ASSERT_LT(m.status, 0);
  x.set_error_code(m.status);
  console.type({" "});
  XSAM_REPORT(x);
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_NE(screen_at_wait().find("Maskengenerator:"), std::string::npos);
}

TEST_F(ReportTest, EveryCodeHasItsMessage) {
  for (int code = -339; code <= -300; ++code) {
    const bool unused = code == -301 || code == -313;
    EXPECT_EQ(xsam_message(code).empty(), unused) << code;
  }
  EXPECT_EQ(xsam_message(-333), std::string("Dateigröße falsch!\\Datei #\\ist vermutlich zerstört!\\"_cp));
  EXPECT_EQ(bram_message(-333), std::string("Dateigröße falsch!\\Datei\\#\\ist vermutlich zerstört!\\"_cp));
  EXPECT_EQ(bram_message(-300), std::string("Ungültige Satznummer:\\#\\"_cp));
  EXPECT_EQ(bram_message(-318), "Keine BRAM-Datei!\\");
  EXPECT_TRUE(bram_message(-302).empty());
}

// Runs body in a child process with its own program context; its exit code comes back.
int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      testing::OtherProgram program;
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ReportTest, AFileHeldExclusivelyByAnotherProcessIsRefused) {
  {
    XSAM x;
    open(x);
    x.CLOSE();
  }
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    int h = 0;
    char c = NET_OPEN_EXCL(h, "R.DAT") == 0 ? 'y' : 'n';
    if (write(to_parent[1], &c, 1) != 1 || read(to_child[0], &c, 1) != 1) _exit(1);
    _exit(0);
  }
  char c = 0;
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
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Dateizugriff verweigert");
  EXPECT_EQ(lines[3], "Netzwerkkonflikt oder");
  EXPECT_EQ(lines[4], "Schreibschutz auf Datei");

  c = 'q';
  ASSERT_EQ(write(to_child[1], &c, 1), 1);
  waitpid(holder, nullptr, 0);
  x.INIT_OPEN("R.DAT", false, true);
  EXPECT_EQ(x.error_code(), 0);
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);
}

TEST_F(ReportTest, AnOpenDataFileKeepsOtherProcessesOut) {
  {
    XSAM x;
    open(x);
    x.CLOSE();
  }
  for (bool shared : {false, true}) {
    XSAM x;
    x.INIT_OPEN("R.DAT", shared, true);
    ASSERT_EQ(x.error_code(), 0);
    // A second program: reading the definition is admitted only beside a shared open,
    // opening the file for work never.
    const int definition = in_child([] {
      XSAM y;
      y.INIT_EXISTING("R.DAT", true);
      return y.error_code() == 0 ? 0 : -y.error_code() - 300;
    });
    EXPECT_EQ(definition, shared ? 0 : 16) << shared;
    const int work = in_child([] {
      XSAM y;
      y.INIT_OPEN("R.DAT", true, true);
      return y.error_code() == 0 ? 0 : -y.error_code() - 300;
    });
    EXPECT_EQ(work, 16) << shared;
    x.CLOSE();
  }
  const int after = in_child([] {
    XSAM y;
    y.INIT_OPEN("R.DAT", false, true);
    return y.error_code() == 0 ? 0 : 1;
  });
  EXPECT_EQ(after, 0);
}

// The sharing modes keep a second writer out while a scan holds the file (above); what
// another program commits between two opens shows in the next open's scan, so nothing read
// in an earlier open is served again.
TEST_F(ReportTest, AScanSeesWhatAnotherProgramCommittedSinceItsLastOpen) {
  XSAM x;
  open(x);
  for (const char* name : {"B", "D"}) {
    vars::V_SET("r_name", 1, name);
    vars::V_SET("r_text", 1, "old");
    x.ADDREC();
  }
  x.CLOSE();
  auto scan = [&] {
    std::string seen;
    for (x.FIRST(1); x.error_code() == 0; x.PLUS())
      seen += vars::V_GET("r_name", 1).substr(0, 1) + "=" + vars::V_GET("r_text", 1) + " ";
    return seen;
  };
  auto other_program_adds_c = [] {
    XSAM y;
    y.INIT_OPEN("R.DAT", true, true);
    if (y.error_code() != 0) return -y.error_code() - 300;
    y.SUCHE(1, vars::V_PAD("D", 40));
    vars::V_SET("r_text", 1, "new");
    y.REWRITE();
    vars::V_SET("r_name", 1, "C");
    vars::V_SET("r_text", 1, "added");
    y.ADDREC();
    y.CLOSE();
    return y.error_code() == 0 ? 0 : 1;
  };
  x.OPEN_IO(true);
  ASSERT_EQ(x.error_code(), 0);
  x.FIRST(1);  // the scan has begun
  EXPECT_EQ(in_child(other_program_adds_c), 16);
  EXPECT_EQ(scan(), "B=old        D=old        ");
  x.CLOSE();
  EXPECT_EQ(in_child(other_program_adds_c), 0);
  x.OPEN_IO(true);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(scan(), "B=old        C=added      D=new        ");
}

class BramTest : public testing::RecfilesTest {
 protected:
  void SetUp() override {
    RecfilesTest::SetUp();
    vars::V_DEFLIST("mt_titel|S40],mt_text|S64[16]");
  }
  void create(BRAM& b, std::int32_t count = 4) {
    BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "KORV+ Mahntexte", count);
    ASSERT_EQ(b.error_code, 0);
    BRAM_OPEN(b, false);
    ASSERT_EQ(b.error_code, 0);
  }
};

TEST_F(BramTest, RecordNumbersOutsideTheFile) {
  BRAM b;
  BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "", 0);
  EXPECT_EQ(b.error_code, e::kTooManyRecords);
  EXPECT_EQ(b.error_argument, "0");
  BRAM_INIT(b, testing::field_list("mt_titel"), "2_MTEX.DAT", "", 100000000);
  EXPECT_EQ(b.error_code, e::kTooManyRecords);
  create(b);
  BRAM_GET(b, 2);
  EXPECT_TRUE(b.has_current);
  BRAM_GET(b, 5);
  EXPECT_EQ(b.error_code, e::kBadSlot);
  EXPECT_EQ(b.error_argument, "5");
  EXPECT_FALSE(b.has_current);
  BRAM_REWRITE(b);
  EXPECT_EQ(b.error_code, e::kNoCurrent);
  BRAM_WRITE(b, 5);  // would grow the file beyond its size
  EXPECT_EQ(b.error_code, e::kWrite);
  EXPECT_EQ(testing::file_bytes("2_MTEX.DAT").size(), 7856u);
}

TEST_F(BramTest, RecordsSurviveReopening) {
  {
    BRAM b;
    create(b);
    for (int n = 1; n <= 4; ++n) {
      BRAM_GET(b, n);
      vars::V_SET("mt_titel", 1, "Stufe " + std::to_string(n));
      vars::V_SET("mt_text", 3, "Zeile drei " + std::to_string(n));
      BRAM_REWRITE(b);
      ASSERT_EQ(b.error_code, 0);
    }
    BRAM_CLOSE(b);
    EXPECT_EQ(b.error_code, 0);
    BRAM_CLOSE(b);
    EXPECT_EQ(b.error_code, e::kNotOpen);
  }
  testing::OtherProgram other;  // a program that never declared the fields
  BRAM b;
  BRAM_INIT_OPEN(b, "2_MTEX.DAT", false);
  ASSERT_EQ(b.error_code, 0);
  EXPECT_EQ(b.description, "KORV+ Mahntexte     ");
  BRAM_GET(b, 3);
  EXPECT_EQ(vars::V_GET("mt_titel", 1).substr(0, 7), "Stufe 3");
  EXPECT_EQ(vars::V_GET("mt_text", 3).substr(0, 12), "Zeile drei 3");
}

TEST_F(BramTest, AFileReplacedBetweenDefinitionAndOpenIsRefused) {
  {
    BRAM b;
    create(b);
  }
  BRAM b;
  BRAM_INIT_EXISTING(b, "2_MTEX.DAT");
  ASSERT_EQ(b.error_code, 0);
  const std::string good = testing::file_bytes("2_MTEX.DAT");
  // Five records instead of four: the size differs.
  runtime::testing::TempDir::write("2_MTEX.DAT", good + std::string(1064, ' '));
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kBadSize);
  // The same size with another record count and length in the header.
  std::string other = good;
  other.replace(48, 6, testing::le16(532) + testing::le32(8));
  runtime::testing::TempDir::write("2_MTEX.DAT", other);
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kBadStructure);
  EXPECT_FALSE(b.open);
}

TEST_F(BramTest, HeadersAreCheckedBeforeUse) {
  {
    BRAM b;
    create(b);
  }
  const std::string good = testing::file_bytes("2_MTEX.DAT");
  struct Case {
    const char* what;
    std::size_t offset;
    std::string bytes;
    int error;
  };
  const Case cases[] = {
      {"another kind", 14, "X", e::kNotXsam},
      {"record length 0", 48, testing::le16(0), e::kBadStructure},
      {"a negative record count", 50, testing::le32(-4), e::kBadStructure},
      {"no field", 54, testing::le16(0), e::kBadStructure},
      {"101 fields", 54, testing::le16(101), e::kBadStructure},
      {"a record length that the fields do not make", 48, testing::le16(1065), e::kBadStructure},
      {"a descriptor of count 0", 56 + 35 + 29, testing::le16(0), e::kBadStructure},
  };
  for (const Case& c : cases) {
    std::string f = good;
    f.replace(c.offset, c.bytes.size(), c.bytes);
    runtime::testing::TempDir::write("2_MTEX.DAT", f);
    BRAM b;
    BRAM_INIT_EXISTING(b, "2_MTEX.DAT");
    EXPECT_EQ(b.error_code, c.error) << c.what;
    EXPECT_FALSE(b.initialised);
  }
  BRAM b;
  BRAM_INIT_EXISTING(b, "NICHT.DAT");
  EXPECT_EQ(b.error_code, e::kNotFound);
  EXPECT_EQ(b.error_argument, "NICHT.DAT");
}

TEST_F(BramTest, EscDuringCreationLeavesNoFile) {
  BRAM b;
  BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "", 4);
  console.type({"a", "\x1b"});
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kEscape);
  EXPECT_FALSE(runtime::FILE_EXISTS("2_MTEX.DAT"));
  EXPECT_EQ(runtime::row_text(6, 17, 23), "Erzeuge Satz:" + std::string(9, ' ') + "1");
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
  EXPECT_EQ(screen.find("Fehlerquelle"), std::string::npos);
  const std::size_t line = screen.find("Ungültige Satznummer:"_cp);
  EXPECT_EQ(screen.substr(line + 81 * 2, 1), "7");  // two rows further, same column
  // A code of the common list goes to its message.
  b.error_code = -2;
  console.type({" "});
  BRAM_REPORT(b);
  EXPECT_NE(screen_at_wait().find("Satz nicht vorhanden."), std::string::npos);
}

}  // namespace
}  // namespace recfiles
