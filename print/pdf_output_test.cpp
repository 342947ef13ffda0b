// Channels whose device is a ".PDF" file: the run goes through the PostScript renderer and
// Ghostscript's pdfwrite into a PDF document, which is read back with independent tools
// (poppler's pdfinfo, pdftotext and pdffonts, and Ghostscript itself).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/cups_printer_testing.h"
#include "platform/temp_files.h"
#include "print/ports.h"
#include "print/print.h"
#include "print/print_testing.h"
#include "runtime/keys.h"

namespace print {
namespace {

namespace fs = std::filesystem;
using platform::testing::find_program;
using platform::testing::read_file;
using platform::testing::run_program;
using platform::testing::ScopedEnv;
using runtime::testing::TempDir;
using testing::PrintTest;
using testing::waited_row;
using Image = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// What the PDF tools say about a document.
struct PdfFacts {
  int pages = 0;
  std::vector<std::string> page_sizes;  // pdfinfo's "595 x 842 pts (A4)" per page
  std::string text;                     // pdftotext, UTF-8
  std::vector<std::string> fonts;       // pdffonts: name and whether it is embedded
  bool all_fonts_embedded = false;
  std::string complaints;               // anything the tools reported as a problem
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The tools' output goes to files in `logs`, away from the directory under test.
PdfFacts read_pdf(const std::string& pdf, const fs::path& logs) {
  PdfFacts f;
  const std::string info_log = logs / "pdfinfo.log", text_file = logs / "pdftotext.txt",
                    text_log = logs / "pdftotext.log", fonts_log = logs / "pdffonts.log",
                    gs_log = logs / "gs.log";
  for (const std::string& log : {info_log, text_file, text_log, fonts_log, gs_log}) fs::remove(log);
  const int info = run_program({find_program("pdfinfo"), "-f", "1", "-l", "99", pdf}, info_log);
  for (const std::string& line : lines_of(read_file(info_log))) {
    if (line.rfind("Pages:", 0) == 0) f.pages = std::stoi(line.substr(6));
    const std::size_t size = line.find(" size: ");
    if (line.rfind("Page ", 0) == 0 && size != std::string::npos)
      f.page_sizes.push_back(line.substr(line.find_first_not_of(' ', size + 6)));
    if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
      f.complaints += line + "\n";
  }
  const int text =
      run_program({find_program("pdftotext"), "-enc", "UTF-8", pdf, text_file}, text_log);
  f.text = read_file(text_file);
  f.complaints += read_file(text_log);
  const int fonts = run_program({find_program("pdffonts"), pdf}, fonts_log);
  // name type encoding emb sub uni object ID: "emb" is the fifth word from the end.
  bool table = false;
  f.all_fonts_embedded = true;
  for (const std::string& line : lines_of(read_file(fonts_log))) {
    if (line.rfind("----", 0) == 0) {
      table = true;
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (!table || w.size() < 6) continue;
    f.fonts.push_back(w[0] + " " + w[w.size() - 5]);
    f.all_fonts_embedded = f.all_fonts_embedded && w[w.size() - 5] == "yes";
  }
  // Ghostscript reads it back without a word on its output.
  const int gs = run_program({find_program("gs"), "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                              "-sDEVICE=txtwrite", "-sOutputFile=/dev/null", pdf},
                             gs_log);
  f.complaints += read_file(gs_log);
  if (info != 0 || text != 0 || fonts != 0 || gs != 0) f.complaints += "a tool failed\n";
  return f;
}

// Every entry of the working directory, hidden ones too, sorted.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An invoice of two pages: bold heading, umlauts and "ß", "§" (15h), a box, a page break.
void two_page_invoice(int number) {
  DR_SEQUENZ(slot::kBoldOn);
  DRUCKAUSGABE() << "Rechnung Nr. " << number;
  DR_SEQUENZ(slot::kBoldOff);
  DR_SEQUENZ(slot::kNewLine);
  DRUCKAUSGABE() << "Schraube Größe M8, Übermaß; Straße (Lager) Äpfel Öl Süße"_cp;
  DR_SEQUENZ(slot::kNewLine);
  DRUCKAUSGABE() << "steuerfrei gemäß § 4 Nr. 1a UStG"_cp;
  DR_SEQUENZ(slot::kNewLine);
  DRUCKAUSGABE() << "╔══════╗"_cp;
  DR_SEQUENZ(slot::kNewLine);
  DR_SEQUENZ(slot::kFormFeed);
  DRUCKAUSGABE() << "Seite 2: Übertrag 12,50 EUR"_cp;
  DR_SEQUENZ(slot::kNewLine);
}

bool shows_pdf_error(const Image& image, std::string_view cause) {
  return waited_row(image, 8, 20, 42).find("Druckerfehler:") != std::string::npos &&
         waited_row(image, 10, 22, 20) == "Fehler beim Drucken!" &&
         waited_row(image, 11, 22, static_cast<int>(cause.size())) == cause &&
         waited_row(image, 12, 22, 33) == "[W]iederholen, [A]bbrechen, [ESC]";
}

class PdfOutputTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    real_gs = find_program("gs");
    ASSERT_FALSE(real_gs.empty()) << "Ghostscript (gs) is needed";
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"})
      ASSERT_FALSE(find_program(tool).empty()) << tool << " (poppler-utils) is needed";
    std::string pattern = (fs::temp_directory_path() / "korvalis-gs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tools = pattern;
    stand_ins = tools / "bin";
    fs::create_directory(stand_ins);
  }
  void TearDown() override { fs::remove_all(tools); }

  PdfFacts read_pdf(const std::string& pdf) const { return print::read_pdf(pdf, tools); }

  // PATH holds only the stand-in folder; script empty means that there is no gs at all.
  void use_stand_in(const std::string& script) {
    fs::remove(stand_ins / "gs");
    if (!script.empty()) {
      std::ofstream(stand_ins / "gs") << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << script << "\n";
      fs::permissions(stand_ins / "gs", fs::perms::owner_all);
    }
    path.emplace("PATH", stand_ins.c_str());
  }

  std::string real_gs;
  fs::path tools;      // the tools' output
  fs::path stand_ins;  // stand-ins for gs
  std::optional<ScopedEnv> path;
};

TEST_F(PdfOutputTest, NumberedChannelGivesOneCompleteA4PdfPerRun) {
  // A printer driver and flag A: neither counts for a PDF.
  set_channel(6, "rech*.pdf", "EPSONLQ").append = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  two_page_invoice(1);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_TRUE(console.images_at_waits().empty());
  // Nothing beside the document and the counter: no temporary file is left.
  EXPECT_EQ(files_here(), (std::vector<std::string>{"RECH0001.PDF", "dr_count.dat"}));

  const PdfFacts f = read_pdf("RECH0001.PDF");
  EXPECT_EQ(f.complaints, "");
  EXPECT_EQ(f.pages, 2);
  EXPECT_EQ(f.page_sizes, (std::vector<std::string>{"595 x 842 pts (A4)", "595 x 842 pts (A4)"}));
  for (const char* words : {"Rechnung Nr. 1", "Schraube Größe M8, Übermaß; Straße (Lager) Äpfel Öl Süße",
                            "steuerfrei gemäß § 4 Nr. 1a UStG",
                            "Seite 2: Übertrag 12,50 EUR"})
    EXPECT_NE(f.text.find(words), std::string::npos) << words << "\n" << f.text;
  // The text of page 1 comes before the page break, page 2 after it.
  EXPECT_LT(f.text.find("Nr. 1"), f.text.find('\f'));
  EXPECT_GT(f.text.find("Seite 2"), f.text.find('\f'));
  // Courier and Courier-Bold, both in the file.
  EXPECT_EQ(f.fonts.size(), 2u);
  EXPECT_TRUE(f.all_fonts_embedded) << ::testing::PrintToString(f.fonts);

  const std::string first = TempDir::read("RECH0001.PDF");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  two_page_invoice(2);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(files_here(),
            (std::vector<std::string>{"RECH0001.PDF", "RECH0002.PDF", "dr_count.dat"}));
  EXPECT_EQ(TempDir::read("RECH0001.PDF"), first);
  const PdfFacts second = read_pdf("RECH0002.PDF");
  EXPECT_EQ(second.pages, 2);
  EXPECT_NE(second.text.find("Rechnung Nr. 2"), std::string::npos) << second.text;
}

TEST_F(PdfOutputTest, ExistingDocumentIsReplacedWholeEvenWithFlagA) {
  TempDir::write("brief.pdf", "%PDF-1.4 alter Brief");
  // Not even a missing driver file keeps the document from being made.
  set_channel(6, "BRIEF.PDF", "FEHLT.DTD").append = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "Neuer Brief";
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  // The existing file is found whatever the case of its name.
  EXPECT_EQ(files_here(), (std::vector<std::string>{"brief.pdf"}));
  const PdfFacts f = read_pdf("brief.pdf");
  EXPECT_EQ(f.complaints, "");
  EXPECT_EQ(f.pages, 1);
  EXPECT_NE(f.text.find("Neuer Brief"), std::string::npos);
  EXPECT_EQ(f.text.find("alter"), std::string::npos);
}

TEST_F(PdfOutputTest, RunCancelledAtTheStartPromptGivesNoDocument) {
  // Cancelled at the start prompt nothing was printed: no document at all.
  set_channel(7, "LEER.PDF").start_prompt = true;
  console.type({std::string(1, runtime::key::kEsc)});
  EXPECT_EQ(DR_KANAL_OEFFNEN(7), 27);
  EXPECT_EQ(files_here(), (std::vector<std::string>{}));
}

struct FailureCase {
  const char* what;
  std::string script;  // the stand-in for gs; empty: none in PATH
  std::chrono::milliseconds limit;
  const char* cause;  // UTF-8, as the error window shows it
  const char* key;    // the answer to the error window
};

TEST_F(PdfOutputTest, GhostscriptFailureShowsTheCauseAndLeavesNoFile) {
  const FailureCase cases[] = {
      {"missing", "", 60s, "Ghostscript (gs) nicht gefunden", "a"},
      // It leaves a cut PDF where it was told to write one.
      {"failing",
       "for a; do case $a in -sOutputFile=*) printf '%%PDF-1.7 cut' > \"${a#-sOutputFile=}\";; "
       "esac; done; exit 1",
       60s, "Ghostscript meldet Fehler 1", "A"},
      {"hanging", "sleep 30", 300ms, "Ghostscript: Zeitlimit überschritten", "\x1b"},
      {"killed", "kill -KILL $$", 60s, "Ghostscript abgebrochen (Signal 9)", "a"},
      {"silent", "exit 0", 60s, "Ghostscript lieferte kein PDF", "a"},
  };
  set_channel(6, "FEHL*.PDF", "PS");
  std::size_t windows = 0;
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    use_stand_in(c.script);
    state().pdf_time_limit = c.limit;
    ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
    two_page_invoice(1);
    EXPECT_EQ(DR_FEHLER(), 0);
    console.type({c.key});
    const auto start = std::chrono::steady_clock::now();
    DR_SCHLIESSEN();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10);
    EXPECT_EQ(DR_FEHLER(), -1);
    ASSERT_EQ(console.images_at_waits().size(), ++windows);
    EXPECT_TRUE(shows_pdf_error(console.images_at_waits().back(), cp437::from_utf8(c.cause)))
        << cp437::to_utf8(waited_row(console.images_at_waits().back(), 11, 22, 38));
    EXPECT_EQ(files_here(), (std::vector<std::string>{"dr_count.dat"}));
  }

  // The program goes on: with Ghostscript back the next run gives its document.
  path.reset();
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  two_page_invoice(2);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"FEHL0006.PDF", "dr_count.dat"}));
  EXPECT_EQ(read_pdf("FEHL0006.PDF").pages, 2);
}

TEST_F(PdfOutputTest, RetryInTheErrorWindowRunsGhostscriptAgain) {
  // Fails once, then is the real Ghostscript.
  use_stand_in("if [ ! -e '" + (stand_ins / "once").string() + "' ]; then : > '" +
               (stand_ins / "once").string() + "'; exit 2; fi\nexec '" + real_gs + "' \"$@\"");
  set_channel(6, "NOCHMAL.PDF", "PS");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  two_page_invoice(1);
  console.type({"w"});
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_TRUE(shows_pdf_error(console.images_at_waits()[0], "Ghostscript meldet Fehler 2"));
  EXPECT_EQ(files_here(), (std::vector<std::string>{"NOCHMAL.PDF"}));
  path.reset();
  const PdfFacts f = read_pdf("NOCHMAL.PDF");
  EXPECT_EQ(f.complaints, "");
  EXPECT_EQ(f.pages, 2);
}

// A full disk (a file size limit, in a child process of the test) while the run is kept:
// the error window names it, and the run given up leaves no file.
TEST_F(PdfOutputTest, FullDiskWhileTheRunIsKeptLeavesNoFile) {
  set_channel(6, "VOLL.PDF", "PS");
  console.type({"a"});
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {6000, 6000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int failed = 0;
    if (DR_KANAL_OEFFNEN(6) != 0) failed |= 1;
    for (int i = 0; i < 50; ++i) two_page_invoice(i);
    if (DR_FEHLER() != -1) failed |= 2;
    DR_SCHLIESSEN();
    if (DR_FEHLER() != -1) failed |= 4;
    if (console.images_at_waits().size() != 1 ||
        !shows_pdf_error(console.images_at_waits()[0], "Datenträger voll"_cp))
      failed |= 8;
    if (files_here() != std::vector<std::string>{}) failed |= 16;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): 1 open, 2 abort, 4 close, 8 window, 16 files";
}

// The processes whose working directory is dir (Ghostscript left running by a killed run).
int processes_working_in(const fs::path& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;  // "self" ...
    std::error_code link_error;
    const fs::path cwd = fs::read_symlink(e.path() / "cwd", link_error);
    if (!link_error && cwd == dir) ++n;
  }
  return n;
}

// Runs killed at every moment of a print run (while the PostScript is written, while
// Ghostscript makes the PDF, at the rename): the next start finds their temporary files
// and removes them, as the program does once its data files are held.
TEST_F(PdfOutputTest, RunsKilledAtAnyMomentLeaveNoTemporaryFileAfterTheNextStart) {
  set_channel(6, "KILL*.PDF", "PS");
  const fs::path here = fs::canonical(".");
  for (int kill_number = 0; kill_number < 50; ++kill_number) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int run = 0;; ++run) {
        if (DR_KANAL_OEFFNEN(6) != 0) _exit(1);
        for (int i = 0; i < 3; ++i) two_page_invoice(run);
        DR_SCHLIESSEN();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds((kill_number * 37) % 300));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended on its own with " << status;
  }
  // A Ghostscript that lost its program still writes its PDF; the next start comes later.
  for (int i = 0; i < 300 && processes_working_in(here) > 1; ++i)
    std::this_thread::sleep_for(100ms);
  const auto temporaries = [] {
    int n = 0;
    for (const std::string& name : files_here()) n += name.rfind(".print-", 0) == 0;
    return n;
  };
  EXPECT_GT(temporaries(), 0) << "some runs were cut off in the middle";
  platform::remove_stale_temps(".", kPdfTempPrefix);
  EXPECT_EQ(temporaries(), 0);
  for (const std::string& name : files_here())
    EXPECT_NE(name.rfind(".print-", 0), 0u) << name;
}

}  // namespace
}  // namespace print
