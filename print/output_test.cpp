#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/cp437.h"
#include "platform/cups_printer_testing.h"
#include "platform/signal_testing.h"
#include "print/print.h"
#include "print/print_testing.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace print {
namespace {

using runtime::testing::TempDir;
using testing::PrintTest;
using testing::waited_row;
using Image = std::vector<std::uint8_t>;

const std::string kEsc(1, runtime::key::kEsc);

class OutputTest : public PrintTest {
 protected:
  // The names in the working directory.
  static std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // One page of text ended with a form feed.
  static void print_page(const std::string& text) {
    DRUCKAUSGABE() << text;
    DR_SEQUENZ(3);
    DR_SEQUENZ(4);
  }
};

TEST_F(OutputTest, NullDeviceAcceptsEverythingAndWritesNothing) {
  ASSERT_EQ(DR_KANAL_OEFFNEN(4), 0);
  EXPECT_EQ(state().output_kind, OutputKind::kFile);
  for (int page = 1; page <= 3; ++page) print_page("Seite " + std::to_string(page));
  DR_TEXT("\x1b@");
  DR_ZEICHEN(0);
  EXPECT_EQ(DR_FEHLER(), 0);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(console.images_at_waits().empty());

  for (const char* written : {"NUL:", "Nul.txt", " nul ", "nul.pdf"}) {
    set_channel(6, written);
    ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0) << written;
    print_page("x");
    DR_SCHLIESSEN();
    EXPECT_EQ(DR_FEHLER(), 0) << written;
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(OutputTest, SpoolerFileIsOverwrittenOrGrowsWithFlagA) {
  ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);
  DRUCKAUSGABE() << "Erster Lauf";
  DR_SEQUENZ(3);
  DR_SCHLIESSEN();
  EXPECT_EQ(TempDir::read("SPOOLER.SPL"), "Erster Lauf\r\n");

  ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);
  DRUCKAUSGABE() << "Zweiter";
  DR_SCHLIESSEN();
  EXPECT_EQ(TempDir::read("SPOOLER.SPL"), "Zweiter");

  channel(5).append = true;
  for (const char* run : {"+Dritter", "+Vierter"}) {
    ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);
    DRUCKAUSGABE() << run;
    DR_SCHLIESSEN();
  }
  EXPECT_EQ(TempDir::read("SPOOLER.SPL"), "Zweiter+Dritter+Vierter");
  EXPECT_EQ(files(), std::vector<std::string>{"SPOOLER.SPL"});
}

// Pages of a run far beyond one block, as a new file and appended to it: every byte reaches
// the file in order, and no room the port set aside for later pages is left behind it.
TEST_F(OutputTest, AFileOfManyPagesHoldsItsBytesAndNoRoomBeyondThem) {
  const std::string page_text(30000, 'x');
  std::string expected;
  for (const bool append : {false, true}) {
    channel(5).append = append;
    ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);
    const std::string form_feed = state().driver.sequences[slot::kFormFeed];
    for (int page = 0; page < 12; ++page) {
      DR_TEXT(page_text);
      DR_SEQUENZ(slot::kFormFeed);
      expected += page_text + form_feed;
    }
    DR_SCHLIESSEN();
    EXPECT_EQ(DR_FEHLER(), 0);
    ASSERT_EQ(TempDir::read("SPOOLER.SPL"), expected) << "append " << append;
    struct stat st {};
    ASSERT_EQ(stat("SPOOLER.SPL", &st), 0);
    EXPECT_LT(static_cast<std::size_t>(st.st_blocks) * 512, expected.size() + 64 * 1024)
        << "room beyond the file's end, append " << append;
  }
}

TEST_F(OutputTest, ExistingFileIsFoundWhateverItsCase) {
  TempDir::write("liste.txt", "alt:");
  set_channel(6, "Liste.TXT").append = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "neu";
  DR_SCHLIESSEN();
  EXPECT_EQ(files(), std::vector<std::string>{"liste.txt"});
  EXPECT_EQ(TempDir::read("liste.txt"), "alt:neu");

  // Without the file, flag A creates it, under the upper-case name.
  set_channel(7, "neu.txt").append = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(7), 0);
  DRUCKAUSGABE() << "1";
  DR_SCHLIESSEN();
  EXPECT_EQ(TempDir::read("NEU.TXT"), "1");
}

TEST_F(OutputTest, APrintFileThatIsALinkIsRefusedAndItsTargetStays) {
  std::filesystem::create_directory("elsewhere");
  TempDir::write("elsewhere/passwd", "root:x:0:0\n");
  std::filesystem::create_symlink("elsewhere/passwd", "RECH.TXT");
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "appended" : "overwritten");
    set_channel(6, "RECH.TXT").append = append;
    EXPECT_EQ(DR_KANAL_OEFFNEN(6), -2);
    EXPECT_EQ(DR_FEHLER(), -2);
    DRUCKAUSGABE() << "Rechnung";
    DR_SCHLIESSEN();
  }
  EXPECT_EQ(TempDir::read("elsewhere/passwd"), "root:x:0:0\n");
  EXPECT_TRUE(std::filesystem::is_symlink("RECH.TXT"));
}

TEST_F(OutputTest, DeviceNamesAreNormalised) {
  auto log = use_test_port();
  auto devices = record_devices(log);
  const struct {
    const char* written;
    const char* opened;
    OutputKind kind;
  } cases[] = {
      {"LPT1:", "LPT1", OutputKind::kDosDevice},
      {"lpt2", "LPT2", OutputKind::kDosDevice},
      {"  prn ", "PRN", OutputKind::kDosDevice},
      {"", "LPT1", OutputKind::kDosDevice},
      {":", "LPT1", OutputKind::kDosDevice},
      {"bios_lpt3:", "BIOS_LPT3", OutputKind::kBiosPort},
      {"lpt5", "LPT5", OutputKind::kFile},
      {"daten\\liste.txt", "DATEN\\LISTE.TXT", OutputKind::kFile},
  };
  for (const auto& c : cases) {
    set_channel(6, c.written);
    ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0) << c.written;
    EXPECT_EQ(devices->back(), c.opened) << c.written;
    EXPECT_EQ(state().output_kind, c.kind) << c.written;
  }
  DR_SCHLIESSEN();
  EXPECT_EQ(state().output_kind, OutputKind::kNone);

  // Channel numbers outside 0 .. 32 mean channel 0, whose empty device is LPT1.
  set_channel(0, "NULL.PRN");
  for (int c : {-1, 33, 1000}) {
    ASSERT_EQ(DR_KANAL_OEFFNEN(c), 0);
    EXPECT_EQ(devices->back(), "NULL.PRN") << c;
  }
}

TEST_F(OutputTest, PrinterPortsFailToOpenWithoutAScheduler) {
  // libcups ignores SIGPIPE at its first call in the process; given back afterwards.
  const platform::testing::ScopedSignalDisposition sigpipe(SIGPIPE);
  platform::testing::DeadSocket nobody(false);
  platform::testing::ScopedEnv server("CUPS_SERVER", nobody.path().c_str());
  for (const char* device : {"lpt1:", "PRN", "LPT4", "BIOS_LPT1"}) {
    set_channel(6, device);
    EXPECT_EQ(DR_KANAL_OEFFNEN(6), -4) << device;
    EXPECT_EQ(DR_FEHLER(), -4) << device;
    DR_TEXT("x");
    EXPECT_EQ(DR_FEHLER(), -4) << device;
  }
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(classify_device("LPT3").kind, PortKind::kDosDevice);
  EXPECT_EQ(classify_device("BIOS_LPT4").bios_port, 3);
  EXPECT_EQ(classify_device("BIOS_LPT0").kind, PortKind::kFile);
}

TEST_F(OutputTest, OpenFailuresLeaveNothingOpen) {
  set_channel(6, "SPOOLER.SPL", "FEHLT.DTD");
  EXPECT_EQ(DR_KANAL_OEFFNEN(6), -5);
  EXPECT_EQ(DR_FEHLER(), -5);
  set_channel(6, "KEIN/ORDNER.TXT");
  EXPECT_EQ(DR_KANAL_OEFFNEN(6), -2);
  EXPECT_EQ(DR_FEHLER(), -2);
  EXPECT_EQ(state().output_kind, OutputKind::kNone);
  EXPECT_TRUE(files().empty());
  // Opening again starts with DR_FEHLER 0.
  EXPECT_EQ(DR_KANAL_OEFFNEN(4), 0);
  EXPECT_EQ(DR_FEHLER(), 0);
}

TEST_F(OutputTest, StarInTheDeviceTakesTheCounter) {
  set_channel(6, "r*.txt");
  for (const char* run : {"eins", "zwei"}) {
    ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
    DRUCKAUSGABE() << run;
    DR_SCHLIESSEN();
  }
  EXPECT_EQ(TempDir::read("R0001.TXT"), "eins");
  EXPECT_EQ(TempDir::read("R0002.TXT"), "zwei");
  EXPECT_EQ(TempDir::read("dr_count.dat"), "2\r\n");

  // Only the first "*" is replaced; 9999 goes round to 1.
  TempDir::write("dr_count.dat", "9999\r\n");
  set_channel(6, "*-*.TXT");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DR_SCHLIESSEN();
  EXPECT_TRUE(std::filesystem::exists("0001-*.TXT"));
}

TEST_F(OutputTest, NothingOpenDropsOutputWithError) {
  DR_TEXT("x");
  EXPECT_EQ(DR_FEHLER(), -1);
  ASSERT_EQ(DR_KANAL_OEFFNEN(4), 0);
  DR_SCHLIESSEN();
  DRUCKAUSGABE() << "y";
  EXPECT_EQ(DR_FEHLER(), -1);
  ASSERT_EQ(DR_KANAL_OEFFNEN(4), 0);
  DR_SCHLIESSEN();
  DR_SEQUENZ(3);
  EXPECT_EQ(DR_FEHLER(), -1);
}

TEST_F(OutputTest, CloseTwiceClosesOnce) {
  auto log = use_test_port();
  ASSERT_EQ(DR_KANAL_OEFFNEN(1), 0);
  DR_SCHLIESSEN();
  DR_SCHLIESSEN();
  EXPECT_EQ(log->opens, 1);
  EXPECT_EQ(log->closes, 1);
  // The next open closes the run before it.
  ASSERT_EQ(DR_KANAL_OEFFNEN(1), 0);
  ASSERT_EQ(DR_KANAL_OEFFNEN(2), 0);
  EXPECT_EQ(log->closes, 2);
}

TEST_F(OutputTest, FlagISendsTheInitSlot) {
  auto log = use_test_port();
  set_channel(6, "LPT1", "epsonfx");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "a";
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes, "a");

  channel(6).initialise = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  DRUCKAUSGABE() << "b";
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes, "a\x1b@\x1bR\x02" "b");
}

TEST_F(OutputTest, LongTextPassesTheCharacterTableWhole) {
  auto log = use_test_port();
  // With EPSONFX every "@" becomes six bytes, which shows each byte took the table.
  set_channel(6, "LPT1", "EPSONFX");
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  const std::string text(300, '@');
  DRUCKAUSGABE() << text << 'x' << 42;
  DR_SCHLIESSEN();
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += std::string("\x1bR\x00@\x1bR\x02", 7);
  EXPECT_EQ(log->bytes, expected + "x42");
}

// print_text and a write on the stream send the same bytes: printable text, characters with
// entries of other lengths, and text longer than the stream's buffer.
TEST_F(OutputTest, PrintTextSendsWhatAStreamWriteSends) {
  struct Case {
    const char* driver;
    std::string text, sent;
  };
  const std::string at_sign("\x1bR\x00@\x1bR\x02", 7);  // "@" in the US set of EPSONFX
  const Case cases[] = {
      {"ASCII", std::string(200, 'a') + "\x15 4 \x9a" + std::string(60, 'b'),
       std::string(200, 'a') + "Par. 4 \x9a" + std::string(60, 'b')},
      {"EPSONFX", "a@b", "a" + at_sign + "b"},
      {"EPSONFX", "plain text", "plain text"},
      // Box characters, control bytes and the upper half as they stand, but for the one
      // character below them that has an entry of its own.
      {"ASCII", "\xC4\xC4 \x16\xFF\x7F\x80 \x14", "\xC4\xC4 \x16\xFF\x7F\x80 \x14"},
      {"ASCII", "\x16\x15\xC4", "\x16Par.\xC4"},
      // Printable ASCII as it stands next to an upper half that is translated.
      {"ASCIIWIN", "Gr\x94\xE1" "e \xC4\x7F~", "Gr\xF6\xDF" "e  \x7F~"},
  };
  for (const Case& c : cases) {
    for (const bool stream : {true, false}) {
      auto log = use_test_port();
      set_channel(6, "LPT1", c.driver);
      ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
      if (stream)
        DRUCKAUSGABE() << c.text;
      else
        print_text(c.text);
      DR_SCHLIESSEN();
      EXPECT_EQ(log->bytes, c.sent) << c.driver << " " << c.text << (stream ? " stream" : " print_text");
    }
  }
}

TEST_F(OutputTest, StartPromptAsksForThePaperOfTheJob) {
  auto log = use_test_port();
  Channel& ch = set_channel(6, "LPT1");
  ch.name = "Laser Buero";
  ch.start_prompt = true;
  state().jobs[20].paper = "Briefpapier   ";
  state().jobs[20].channels = {6, 0, 0, 0, 0, 0};
  console.type({" "});
  ASSERT_EQ(DR_JOB_OEFFNEN(20), 0);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  const Image& box = console.images_at_waits().front();
  bool drucker = false, paper = false, hint = false;
  for (int r = 0; r < 25; ++r) {
    const std::string row = waited_row(box, r);
    drucker |= row.find("Druckertreiber:") != std::string::npos &&
               waited_row(box, r + 2).find("Drucker Laser Buero") != std::string::npos;
    paper |= row.find("Bitte Briefpapier einlegen.") != std::string::npos;
    hint |= row.find("[ESC] Abbruch") != std::string::npos;
  }
  EXPECT_TRUE(drucker);
  EXPECT_TRUE(paper);
  // The hint follows the last "\" of the box text and is therefore not a line of the box.
  EXPECT_FALSE(hint);
  EXPECT_EQ(runtime::row_text(12), std::string(80, ' '));
  DRUCKAUSGABE() << "ok";
  DR_SCHLIESSEN();
  EXPECT_EQ(log->bytes, "ok");

  // ESC cancels: status 27, DR_FEHLER -1, the port is closed again and gets nothing.
  console.type({kEsc});
  EXPECT_EQ(DR_KANAL_OEFFNEN(6), 27);
  EXPECT_EQ(DR_FEHLER(), -1);
  EXPECT_EQ(log->opens, 2);
  EXPECT_EQ(log->closes, 2);
  DRUCKAUSGABE() << "weg";
  EXPECT_EQ(log->bytes, "ok");
  EXPECT_EQ(runtime::row_text(12), std::string(80, ' '));
}

// The attribute that text in a colour role gets.
std::uint8_t role_attribute(int role) {
  const std::uint8_t saved = runtime::ctx().rt.attribute;
  runtime::USE_ROLE(role);
  const std::uint8_t a = runtime::ctx().rt.attribute;
  runtime::ctx().rt.attribute = saved;
  return a;
}

std::uint8_t waited_attribute(const Image& image, int row, int column) {
  return image[static_cast<std::size_t>(2 * (row * 80 + column) + 1)];
}

// The page-change window as it was shown at a key wait: its text in role 9.
bool shows_page_prompt(const Image& image) {
  return waited_row(image, 10, 22, 38) == "Bitte Taste drücken für nächste Seite!"_cp &&
         waited_attribute(image, 10, 22) == role_attribute(9) &&
         waited_row(image, 12, 22, 13) == "[ESC] Abbruch" &&
         waited_row(image, 8, 20, 42).find("Druckertreiber:") != std::string::npos;
}

TEST_F(OutputTest, PagePromptComesBeforePagesTwoAndThreeOnly) {
  set_channel(6, "SEITEN.TXT").page_prompt = true;
  runtime::WRITE_AT(10, 0, std::string(80, '#'));
  const std::string before = runtime::row_text(10);
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({" ", "\r"});
  print_page("Seite 1");
  EXPECT_EQ(console.images_at_waits().size(), 0u);  // not yet: page 2 has no byte yet
  print_page("Seite 2");
  EXPECT_EQ(console.images_at_waits().size(), 1u);
  print_page("Seite 3");
  DR_SCHLIESSEN();
  ASSERT_EQ(console.images_at_waits().size(), 2u);
  for (const Image& image : console.images_at_waits()) EXPECT_TRUE(shows_page_prompt(image));
  EXPECT_EQ(runtime::row_text(10), before);  // the window put back what it covered
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(TempDir::read("SEITEN.TXT"), "Seite 1\r\n\fSeite 2\r\n\fSeite 3\r\n\f");

  // Without flag P nothing is asked.
  channel(6).page_prompt = false;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  for (int page = 1; page <= 3; ++page) print_page("x");
  DR_SCHLIESSEN();
  EXPECT_EQ(console.images_at_waits().size(), 2u);
}

TEST_F(OutputTest, EscAtTheSecondPagePromptStopsTheRun) {
  set_channel(6, "SEITEN.TXT").page_prompt = true;
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({" ", kEsc});
  print_page("Seite 1");
  print_page("Seite 2");
  print_page("Seite 3");
  EXPECT_EQ(DR_FEHLER(), -1);
  // Nothing more reaches the printer, and nothing asks again.
  print_page("Seite 4");
  DR_TEXT("roh");
  DR_ZEICHEN('z');
  DRUCKAUSGABE() << "Text";
  DR_SCHLIESSEN();
  EXPECT_EQ(console.images_at_waits().size(), 2u);
  EXPECT_EQ(DR_FEHLER(), -1);
  EXPECT_EQ(TempDir::read("SEITEN.TXT"), "Seite 1\r\n\fSeite 2\r\n\f");
  // The next open starts afresh.
  ASSERT_EQ(DR_KANAL_OEFFNEN(4), 0);
  EXPECT_EQ(DR_FEHLER(), 0);
}

// The error window: its text in role 16.
bool shows_error_window(const Image& image) {
  return waited_row(image, 10, 22, 20) == "Fehler beim Drucken!" &&
         waited_attribute(image, 10, 22) == role_attribute(16) &&
         waited_row(image, 12, 22, 33) == "[W]iederholen, [A]bbrechen, [ESC]" &&
         waited_row(image, 8, 20, 42).find("Druckerfehler:") != std::string::npos;
}

TEST_F(OutputTest, ErrorWindowRetriesTheSameByte) {
  auto log = use_test_port();
  log->fail_at = 3;
  log->failures = 2;
  runtime::WRITE_AT(10, 0, std::string(80, '#'));
  const std::string before = runtime::row_text(10);
  ASSERT_EQ(DR_KANAL_OEFFNEN(1), 0);
  console.type({"x", "w", "W"});  // "x" is no choice: a beep, and the window waits on
  DRUCKAUSGABE() << "ABCDEF";
  EXPECT_EQ(log->bytes, "ABCDEF");
  EXPECT_EQ(log->refused, 2);
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(console.beeps(), 1);
  ASSERT_EQ(console.images_at_waits().size(), 3u);
  for (const Image& image : console.images_at_waits()) EXPECT_TRUE(shows_error_window(image));
  EXPECT_EQ(runtime::row_text(10), before);
}

TEST_F(OutputTest, ErrorWindowAborts) {
  for (const std::string& key : {std::string("a"), std::string("A"), kEsc}) {
    auto log = use_test_port();
    log->fail_at = 2;
    log->failures = 1;
    ASSERT_EQ(DR_KANAL_OEFFNEN(1), 0);
    console.type_key(key);
    DR_TEXT("ABCDEF");
    EXPECT_EQ(DR_FEHLER(), -1) << key;
    EXPECT_EQ(log->bytes, "AB") << key;
    // Later bytes are dropped without asking again.
    DRUCKAUSGABE() << "GH";
    DR_SEQUENZ(3);
    EXPECT_EQ(log->bytes, "AB") << key;
    DR_SCHLIESSEN();
    EXPECT_EQ(console.keys_left(), 0u);
  }
}

// What may be booked after a print run hangs on this: only a run that was opened, kept every
// byte and was closed counts as printed to its end.
TEST_F(OutputTest, PrintedToEndOnlyForARunClosedWithoutAFailure) {
  EXPECT_FALSE(printed_to_end()) << "before the first run";
  auto log = use_test_port();
  auto complete_run = [] {
    EXPECT_EQ(DR_KANAL_OEFFNEN(1), 0);
    print_page("ganz");
    DR_SCHLIESSEN();
    EXPECT_TRUE(printed_to_end());
  };
  set_channel(1, "BELEG.TXT");
  complete_run();
  DR_SCHLIESSEN();
  EXPECT_TRUE(printed_to_end()) << "closing again";
  abort_run();
  EXPECT_TRUE(printed_to_end()) << "abort_run without an open run";

  const struct {
    const char* label;
    bool start_prompt, page_prompt;
    std::size_t fail_at;
    std::vector<std::string> keys;
    bool caller_aborts;
  } cases[] = {
      {"ESC at the start prompt", true, false, std::string::npos, {kEsc}, false},
      {"ESC at the page prompt", false, true, std::string::npos, {kEsc}, false},
      {"an error given up", false, false, 3, {"a"}, false},
      {"the caller's own prompt", false, false, std::string::npos, {}, true},
  };
  for (const auto& c : cases) {
    complete_run();
    Channel& ch = set_channel(1, "BELEG.TXT");
    ch.start_prompt = c.start_prompt;
    ch.page_prompt = c.page_prompt;
    log->fail_at = c.fail_at == std::string::npos ? c.fail_at : log->bytes.size() + c.fail_at;
    log->failures = 1;
    for (const std::string& k : c.keys) console.type_key(k);
    if (DR_KANAL_OEFFNEN(1) == 0) {
      print_page("eins");
      if (c.caller_aborts) abort_run();
      print_page("zwei");
      DR_SCHLIESSEN();
    }
    EXPECT_EQ(console.keys_left(), 0u) << c.label;
    EXPECT_FALSE(printed_to_end()) << c.label;
    set_channel(1, "BELEG.TXT");
    log->fail_at = std::string::npos;
  }

  // A channel that cannot be opened, and a job whose channel choice is left with ESC.
  complete_run();
  state().port_factory = [](const PortRequest&) { return OpenedPort{nullptr, -4}; };
  EXPECT_EQ(DR_KANAL_OEFFNEN(1), -4);
  EXPECT_FALSE(printed_to_end()) << "device not opened";
  log = use_test_port();
  complete_run();
  state().jobs[12].channels = {1, 4, 0, 0, 0, 0};
  console.type({kEsc});
  EXPECT_EQ(DR_JOB_OEFFNEN(12), 27);
  EXPECT_FALSE(printed_to_end()) << "channel choice left";
}

}  // namespace
}  // namespace print
