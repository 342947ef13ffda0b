#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/cp437.h"
#include "print/postscript.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using runtime::testing::TempDir;
using testing::PrintTest;

class PostScriptChannelTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    log = use_test_port();
    set_channel(6, "LPT1", "ps");
  }

  // What the renderer itself makes of a run, each line ended with CR LF as the channel
  // sends it.
  static std::string rendered(const std::function<void(PostScriptRenderer&)>& run) {
    std::string out;
    PostScriptRenderer r([&](std::string_view line) { (out += line) += "\r\n"; },
                         [&](char byte) { out += byte; });
    r.prologue();
    run(r);
    return out;
  }

  std::shared_ptr<TestPortLog> log;
};

TEST_F(PostScriptChannelTest, PrologueSlotsTextAndTrailerGoToThePort) {
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  EXPECT_EQ(log->bytes.rfind("%!PS\r\n/RE { findfont begin currentdict dup length dict begin\r\n", 0),
            0u);
  EXPECT_EQ(log->bytes.substr(log->bytes.size() - 7), "save \r\n");
  DRUCKAUSGABE() << "(Größe)"_cp;
  DR_SEQUENZ(3);
  DR_SEQUENZ(33);
  DRUCKAUSGABE() << "unter";
  DR_SEQUENZ(34);
  DR_SEQUENZ(4);
  DR_SEQUENZ(18);
  DRUCKAUSGABE() << "Seite 2";
  DR_SCHLIESSEN();

  const std::string expected = rendered([](PostScriptRenderer& r) {
    r.text("(Größe)"_cp);
    r.slot(3);
    r.slot(33);
    r.text("unter");
    r.slot(34);
    r.slot(4);
    r.slot(18);
    r.text("Seite 2");
    r.trailer(false);
  });
  EXPECT_EQ(log->bytes, expected);
  EXPECT_NE(log->bytes.find("gsave\r\n5.0000 820.0000 moveto\r\n"
                            "/_Courier findfont 12 scalefont setfont\r\n1.0000 1 scale\r\n"
                            "(\\050" + std::string("Größe"_cp) + "\\051) show\r\n"),
            std::string::npos);
  // The underline of the piece on the second line, 1 below its baseline 808.
  EXPECT_NE(log->bytes.find("sls 5.0000 807.0000 moveto 41.0000 807.0000 lineto stroke\r\n"),
            std::string::npos);
  EXPECT_EQ(log->bytes.substr(log->bytes.size() - 21), " restore showpage \r\n\x04");
  // No printer sequence of the EPSONLQ tables is sent.
  EXPECT_EQ(log->bytes.find('\x1b'), std::string::npos);
}

TEST_F(PostScriptChannelTest, TrailerAfterAFinalFormFeedOnlyRestores) {
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "Ende";
  DR_SEQUENZ(4);
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes.substr(log->bytes.size() - 12), " restore \r\n\x04");
  EXPECT_EQ(log->bytes.find("showpage \r\n\x04"), std::string::npos);

  // Raw bytes after the form feed are output of their own: the page is shown.
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DR_SEQUENZ(4);
  DR_TEXT("%");
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes.substr(log->bytes.size() - 22), "%" " restore showpage \r\n\x04");
}

TEST_F(PostScriptChannelTest, EachWriteIsOnePieceOfAtMost128Characters) {
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << std::string(200, 'x') << "ab";
  DR_SCHLIESSEN();
  const std::string expected = rendered([](PostScriptRenderer& r) {
    r.text(std::string(128, 'x'));
    r.text(std::string(72, 'x'));
    r.text("ab");
    r.trailer(false);
  });
  EXPECT_EQ(log->bytes, expected);
  // The second piece starts where the 128 characters ended: 5 + 128 * 7.2.
  EXPECT_NE(log->bytes.find("926.6000 820.0000 moveto"), std::string::npos);
}

TEST_F(PostScriptChannelTest, InitFlagSendsOnlyThePrologue) {
  channel(6).initialise = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes, rendered([](PostScriptRenderer& r) { r.trailer(false); }));
}

// ---- rendered by Ghostscript -----------------------------------------------------------

class GhostscriptChannelTest : public PrintTest {
 protected:
  void SetUp() override {
    if (std::system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "gs is not installed";
    PrintTest::SetUp();
  }
  // Runs gs on file with a device; standard output and error are kept.
  int gs(const std::string& device, const std::string& file) {
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=" + device +
                                " -sOutputFile=- " + file + " >gs.out 2>gs.err";
    const int status = std::system(command.c_str());
    out = TempDir::read("gs.out");
    err = TempDir::read("gs.err");
    return status;
  }
  std::string out, err;
};

TEST_F(GhostscriptChannelTest, TwoPageDocumentRendersAndItsWordsAreExtracted) {
  set_channel(6, "brief.ps", "PS");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DR_SEQUENZ(5);
  DRUCKAUSGABE() << "Größe der Lieferung"_cp;
  DR_SEQUENZ(6);
  DR_SEQUENZ(3);
  DRUCKAUSGABE() << "Übersicht: Äpfel, Öl, Süßwaren (Straße) \\ 100%"_cp;
  DR_SEQUENZ(3);
  DR_SEQUENZ(33);
  DRUCKAUSGABE() << "unterstrichen";
  DR_SEQUENZ(34);
  DR_SEQUENZ(3);
  DRUCKAUSGABE() << "╔══════╦═════╗"_cp;
  DR_SEQUENZ(3);
  DRUCKAUSGABE() << "║ Menge║ Preis║"_cp;
  DR_SEQUENZ(3);
  DRUCKAUSGABE() << "╚══════╩═════╝"_cp;
  DR_SEQUENZ(3);
  DR_SEQUENZ(4);
  DR_SEQUENZ(18);
  DRUCKAUSGABE() << "Zweite Seite";
  DR_SEQUENZ(3);
  std::string boxes;
  for (int c = 176; c <= 223; ++c) boxes += static_cast<char>(c);
  boxes += static_cast<char>(254);
  DRUCKAUSGABE() << boxes;
  DR_SEQUENZ(3);
  DR_SEQUENZ(9);
  DRUCKAUSGABE() << "Ende";
  DR_SEQUENZ(10);
  DR_SEQUENZ(3);
  DR_SEQUENZ(4);
  DR_SCHLIESSEN();
  ASSERT_EQ(DR_FEHLER(), 0);
  ASSERT_TRUE(std::filesystem::exists("BRIEF.PS"));

  ASSERT_EQ(gs("txtwrite", "BRIEF.PS"), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  for (const char* word : {"Größe", "Lieferung", "Übersicht:", "Äpfel,", "Öl,", "Süßwaren",
                           "(Straße)", "\\", "100%", "unterstrichen", "Menge", "Preis", "Zweite",
                           "Seite", "Ende"})
    EXPECT_NE(out.find(word), std::string::npos) << word << "\n" << out;

  // Two pages, and no empty third one after the final form feed.
  ASSERT_EQ(gs("bbox", "BRIEF.PS"), 0) << err;
  std::size_t pages = 0;
  for (std::size_t at = err.find("%%BoundingBox:"); at != std::string::npos;
       at = err.find("%%BoundingBox:", at + 1))
    ++pages;
  EXPECT_EQ(pages, 2u) << err;
}

}  // namespace
}  // namespace print
