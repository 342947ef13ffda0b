// PDF documents named after the document they hold, their mode, and the PDF/A-3 file that
// carries an e-invoice, read back with independent tools (qpdf, poppler, Ghostscript) and
// the official e-invoice rules.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/cups_printer_testing.h"
#include "print/hybrid_pdf.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

namespace fs = std::filesystem;
using platform::testing::find_program;
using platform::testing::read_file;
using platform::testing::run_program;
using runtime::testing::TempDir;
using testing::PrintTest;
using Existing = DocumentName::Existing;

std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class HybridPdfTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    for (const char* tool : {"gs", "qpdf", "pdfinfo", "pdfdetach", "pdffonts", "pdftotext"})
      ASSERT_FALSE(find_program(tool).empty()) << tool << " is needed (scripts/deps.sh)";
    std::string pattern = (fs::temp_directory_path() / "korvalis-hybrid-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    logs = pattern;
  }
  void TearDown() override { fs::remove_all(logs); }

  // A tool's output (stdout and stderr) and whether it ended with status 0.
  std::string tool(std::vector<std::string> argv, bool* ok = nullptr) const {
    const std::string log = logs / "tool.log";
    fs::remove(log);
    if (argv[0].find('/') == std::string::npos) argv[0] = find_program(argv[0]);
    const int rc = run_program(argv, log);
    if (ok != nullptr) *ok = rc == 0;
    return read_file(log);
  }

  // Prints a short invoice on channel 6 under the given name.
  static std::int16_t print_invoice(const DocumentName& name, std::string_view text = "RECHNUNG NR. R100") {
    DR_DOKUMENT(name);
    const std::int16_t status = DR_KANAL_OEFFNEN(6);
    if (status != 0) return status;
    DRUCKAUSGABE() << text;
    DR_SEQUENZ(slot::kNewLine);
    DRUCKAUSGABE() << "Schraube Größe M8 für Müller"_cp;
    DR_SEQUENZ(slot::kNewLine);
    DR_SCHLIESSEN();
    return DR_FEHLER();
  }

  fs::path logs;
};

TEST_F(HybridPdfTest, PdfFilesFollowTheUmask) {
  set_channel(6, "MODUS.PDF");
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t old = umask(mask);
    const std::int16_t status = print_invoice({});
    umask(old);
    ASSERT_EQ(status, 0);
    struct stat st {};
    ASSERT_EQ(stat("MODUS.PDF", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(HybridPdfTest, PagesOfAPdfGoToOneFileWithoutAPagePrompt) {
  set_channel(6, "MAHN.PDF", "PS").page_prompt = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  EXPECT_TRUE(DR_PDF());
  for (int page = 1; page <= 3; ++page) {
    DRUCKAUSGABE() << "Mahnung Seite " << page;
    DR_SEQUENZ(slot::kFormFeed);
  }
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_FALSE(DR_PDF());
  EXPECT_TRUE(console.images_at_waits().empty());
  EXPECT_TRUE(contains(tool({"pdfinfo", "MAHN.PDF"}), "Pages:           3"));
}

TEST_F(HybridPdfTest, HashTakesTheDocumentNameAndAnOriginalIsNeverReplaced) {
  set_channel(6, "re_#.pdf");
  ASSERT_EQ(print_invoice({"R27-001", Existing::kKeep}), 0);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"RE_R27-001.PDF"}));
  const std::string original = TempDir::read("RE_R27-001.PDF");

  // The original again: refused, and the box says why.
  console.type({" "});
  state().jobs[0].channels = {6, 0, 0, 0, 0, 0};
  DR_DOKUMENT({"R27-001", Existing::kKeep});
  EXPECT_EQ(DR_JOB_OEFFNEN(0), -3);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  bool said = false;
  for (int row = 0; row < 25; ++row)
    said = said || contains(testing::waited_row(console.images_at_waits()[0], row),
                            "Die Datei RE_R27-001.PDF"_cp);
  EXPECT_TRUE(said);

  // Copies take the next free name; another document replaces its own.
  ASSERT_EQ(print_invoice({"R27-001", Existing::kNumberCopy}), 0);
  ASSERT_EQ(print_invoice({"R27-001", Existing::kNumberCopy}), 0);
  ASSERT_EQ(print_invoice({"R27-001-A", Existing::kReplace}, "ANGEBOT 1"), 0);
  ASSERT_EQ(print_invoice({"R27-001-A", Existing::kReplace}, "ANGEBOT 2"), 0);
  // Without a name the "#" counts print runs, as "*" does.
  ASSERT_EQ(print_invoice({}), 0);
  EXPECT_EQ(files_here(),
            (std::vector<std::string>{"RE_0001.PDF", "RE_R27-001-A.PDF", "RE_R27-001-D1.PDF",
                                      "RE_R27-001-D2.PDF", "RE_R27-001.PDF", "dr_count.dat"}));
  EXPECT_EQ(TempDir::read("RE_R27-001.PDF"), original);
  EXPECT_TRUE(contains(tool({"pdftotext", "RE_R27-001-A.PDF", "-"}), "ANGEBOT 2"));
}

// The e-invoice to embed: the official XRechnung sample, or the same invoice declared as
// plain EN 16931 (its identifier BT-24 cut to the EN 16931 one).
std::string sample_xml(bool xrechnung) {
  std::string xml =
      read_file(fs::path(KORVALIS_EINVOICE_VALIDATE).parent_path() / "sample-xrechnung-cii.xml");
  if (!xrechnung) {
    const std::string id = "urn:cen.eu:en16931:2017";
    const std::size_t at = xml.find(id);
    const std::size_t end = xml.find("</ram:ID>", at);
    if (at != std::string::npos && end != std::string::npos)
      xml.replace(at, end - at, id);
  }
  return xml;
}

struct ProfileCase {
  bool xrechnung;
  const char* name;
  const char* level;
};

TEST_F(HybridPdfTest, HybridCarriesTheEInvoiceAsPdfA3b) {
  for (const ProfileCase& c : {ProfileCase{true, "xrechnung.xml", "XRECHNUNG"},
                               ProfileCase{false, "factur-x.xml", "EN 16931"}}) {
    SCOPED_TRACE(c.name);
    fs::remove("RE_R100.PDF");
    fs::create_directories("XRECHNG");
    const std::string xml = sample_xml(c.xrechnung);
    TempDir::write("XRECHNG/R100.XML", xml);
    set_channel(6, "RE_#.PDF");
    ASSERT_EQ(print_invoice({"R100", Existing::kKeep, true}), 0);
    const std::optional<SpooledPdf> kept = DR_GESPOOLT();
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(DR_GESPOOLT().has_value());  // handed over once
    EXPECT_EQ(platform::testing::read_file(kept->document).substr(0, 5), "%PDF-");
    EXPECT_TRUE(fs::exists(kept->spool));
    ASSERT_EQ(build_hybrid_pdf(*kept, {"XRECHNG/R100.XML", c.name, c.level, "Rechnung R100",
                                       "Müller & Söhne (Bau) GmbH"}),
              "");
    // Nothing beside the document: neither the run nor a temporary file.
    EXPECT_EQ(files_here(), (std::vector<std::string>{"RE_R100.PDF", "XRECHNG"}));

    bool ok = false;
    EXPECT_TRUE(contains(tool({"qpdf", "--check", "RE_R100.PDF"}, &ok), "No syntax or stream"));
    EXPECT_TRUE(ok);
    const std::string info = tool({"pdfinfo", "RE_R100.PDF"});
    EXPECT_TRUE(contains(info, "Title:           Rechnung R100")) << info;
    // Ghostscript's PDF/A output keeps only plain ASCII there.
    EXPECT_TRUE(contains(info, "Author:          Mueller & Soehne [Bau] GmbH")) << info;
    const std::string xmp = tool({"pdfinfo", "-meta", "RE_R100.PDF"});
    for (const std::string& part :
         {std::string("pdfaid:part='3'"), std::string("pdfaid:conformance='B'"),
          std::string("xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\""),
          std::string("<fx:DocumentType>INVOICE</fx:DocumentType>"),
          "<fx:DocumentFileName>" + std::string(c.name) + "</fx:DocumentFileName>",
          std::string("<fx:Version>1.0</fx:Version>"),
          "<fx:ConformanceLevel>" + std::string(c.level) + "</fx:ConformanceLevel>",
          std::string("<pdfaSchema:prefix>fx</pdfaSchema:prefix>"),
          std::string("<pdfaProperty:name>ConformanceLevel</pdfaProperty:name>"),
          std::string("<rdf:li xml:lang='x-default'>Rechnung R100</rdf:li>"),
          std::string("<rdf:li>Mueller &amp; Soehne [Bau] GmbH</rdf:li>")})
      EXPECT_TRUE(contains(xmp, part)) << part << "\n" << xmp;

    // The catalog lists the file in /AF and /Names /EmbeddedFiles, with the sRGB intent.
    const std::string json = tool({"qpdf", "--json", "RE_R100.PDF"});
    for (const std::string& part :
         {std::string("\"/AF\": \""), std::string("\"/EmbeddedFiles\""),
          std::string("\"/OutputIntents\": ["), std::string("\"/S\": \"/GTS_PDFA1\""),
          std::string("\"/AFRelationship\": \"/Alternative\""),
          "\"/F\": \"u:" + std::string(c.name) + "\"", std::string("\"/Subtype\": \"/text/xml\""),
          std::string("\"/ModDate\": \"u:D:"), std::string("\"/Type\": \"/EmbeddedFile\"")})
      EXPECT_TRUE(contains(json, part)) << part;

    // The embedded XML byte for byte, valid under the official rules.
    EXPECT_TRUE(contains(tool({"pdfdetach", "-list", "RE_R100.PDF"}), std::string("1: ") + c.name));
    const std::string out = (logs / c.name).string();
    tool({"pdfdetach", "-save", "1", "-o", out, "RE_R100.PDF"}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(out), xml);
    bool valid = false;
    const std::string verdict =
        c.xrechnung ? tool({KORVALIS_EINVOICE_VALIDATE, out}, &valid)
                    : tool({KORVALIS_EINVOICE_VALIDATE, "--en16931-only", out}, &valid);
    EXPECT_TRUE(valid) << verdict;

    // pdffonts: name type encoding emb sub uni object ID, "emb" the fifth word from the end.
    const std::string fonts = tool({"pdffonts", "RE_R100.PDF"});
    int listed = 0;
    std::istringstream rows(fonts.substr(fonts.find("\n-") + 1));
    std::string row;
    std::getline(rows, row);  // the rule under the heading
    while (std::getline(rows, row)) {
      std::istringstream in(row);
      std::vector<std::string> w{std::istream_iterator<std::string>(in), {}};
      if (w.size() < 6) continue;
      ++listed;
      EXPECT_EQ(w[w.size() - 5], "yes") << row;
    }
    EXPECT_GT(listed, 0) << fonts;
    const std::string text = tool({"pdftotext", "-enc", "UTF-8", "RE_R100.PDF", "-"});
    EXPECT_TRUE(contains(text, "RECHNUNG NR. R100")) << text;
    EXPECT_TRUE(contains(text, "Schraube Größe M8 für Müller")) << text;
    // Ghostscript reads it back without a word.
    EXPECT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                    "-sOutputFile=/dev/null", "RE_R100.PDF"}, &ok),
              "");
    EXPECT_TRUE(ok);
  }
}

TEST_F(HybridPdfTest, AbortedRunKeepsNothingAndAPlainDocumentDropsItsRun) {
  set_channel(6, "RE_#.PDF");
  ASSERT_EQ(print_invoice({"R7", Existing::kKeep, true}), 0);
  const std::optional<SpooledPdf> kept = DR_GESPOOLT();
  ASSERT_TRUE(kept.has_value());
  discard_spool(*kept);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"RE_R7.PDF"}));
  // A missing e-invoice leaves the plain PDF as it was, and no spool.
  ASSERT_EQ(print_invoice({"R8", Existing::kKeep, true}), 0);
  const std::optional<SpooledPdf> second = DR_GESPOOLT();
  ASSERT_TRUE(second.has_value());
  const std::string plain = TempDir::read("RE_R8.PDF");
  EXPECT_NE(build_hybrid_pdf(*second, {"XRECHNG/FEHLT.XML", "factur-x.xml", "EN 16931", "R", "A"}),
            "");
  EXPECT_EQ(TempDir::read("RE_R8.PDF"), plain);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"RE_R7.PDF", "RE_R8.PDF"}));
  // A run that nobody takes is dropped at the next close.
  ASSERT_EQ(print_invoice({"R9", Existing::kKeep, true}), 0);
  ASSERT_EQ(print_invoice({"R10"}), 0);
  EXPECT_FALSE(DR_GESPOOLT().has_value());
  EXPECT_EQ(files_here(),
            (std::vector<std::string>{"RE_R10.PDF", "RE_R7.PDF", "RE_R8.PDF", "RE_R9.PDF"}));
}

// Slow: kills at random moments while the hybrid file is made leave the plain PDF or the
// whole hybrid one under the document's name, never a cut file.
TEST_F(HybridPdfTest, SlowKillsWhileTheHybridIsMadeLeaveAWholePdf) {
  fs::create_directories("XRECHNG");
  TempDir::write("XRECHNG/R100.XML", sample_xml(true));
  set_channel(6, "RE_#.PDF");
  ASSERT_EQ(print_invoice({"R100", Existing::kKeep, true}), 0);
  const std::optional<SpooledPdf> kept = DR_GESPOOLT();
  ASSERT_TRUE(kept.has_value());
  const std::string plain = TempDir::read(kept->document), run = read_file(kept->spool);
  const HybridContent content{"XRECHNG/R100.XML", "xrechnung.xml", "XRECHNUNG", "Rechnung R100",
                              "Muster GmbH"};

  auto start = [&]() {
    TempDir::write(kept->document, plain);
    TempDir::write(kept->spool, run);
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);  // Ghostscript goes with it
      _exit(build_hybrid_pdf(*kept, content).empty() ? 0 : 1);
    }
    setpgid(pid, pid);
    return pid;
  };
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t whole = start();
  int status = 0;
  ASSERT_EQ(waitpid(whole, &status, 0), whole);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto duration = std::chrono::steady_clock::now() - t0;
  const std::string hybrid = TempDir::read(kept->document);
  ASSERT_NE(hybrid, plain);

  // The moments spread over the whole build and a little beyond. The build's time varies with
  // the machine's load, so the first kill comes at once and the last one only after the build
  // ended on its own: both outcomes occur whatever the load.
  std::mt19937 random(4711);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * 6 / 5);
  constexpr int kKills = 50;
  int plains = 0, hybrids = 0;
  std::vector<std::string> killed;
  for (int kill_no = 0; kill_no < kKills; ++kill_no) {
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    killed.push_back(std::to_string(pid));
    if (kill_no == kKills - 1) {
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      kill(-pid, SIGKILL);
    } else {
      if (kill_no > 0) std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      kill(-pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    // Whatever was killed in the group is gone before the file is looked at.
    while (kill(-pid, 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string now = TempDir::read(kept->document);
    if (now == plain) {
      ++plains;
      continue;
    }
    ++hybrids;
    bool ok = false;
    tool({"qpdf", "--check", kept->document}, &ok);
    EXPECT_TRUE(ok) << "kill " << kill_no;
    EXPECT_TRUE(contains(tool({"pdfdetach", "-list", kept->document}), "1: xrechnung.xml"))
        << "kill " << kill_no;
  }
  EXPECT_EQ(plains + hybrids, kKills);
  EXPECT_GT(plains, 0);
  EXPECT_GT(hybrids, 0);
  // Beside the document stand only temporary files named for a killed process, which the
  // next start removes (their owner is gone), and the run's own PostScript. (The removal
  // itself is not called here: a pid may be in use again on a busy machine.)
  const std::string spool_name = fs::path(kept->spool).filename().string();
  for (const std::string& name : files_here()) {
    if (name == "RE_R100.PDF" || name == "XRECHNG" || name == spool_name) continue;
    const std::string prefix = "." + std::string(kPdfTempPrefix);
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    const std::string pid = name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
    EXPECT_TRUE(std::find(killed.begin(), killed.end(), pid) != killed.end()) << name;
  }
}

}  // namespace
}  // namespace print
