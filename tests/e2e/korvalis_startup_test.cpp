// The start of korvalis in a real terminal: its data files and print jobs at the first and
// at later starts, the refusals of a second copy and of an incompatible file, the
// reorganisation of a file left in change, the master data and the title picture.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout{20000};

struct DataFile {
  const char* name;
  std::size_t size;  // the layout rule of the record files; 3600 + N x R for the block file
  bool has_status;
};
// K_1 = 3601 + C, O_i = K_i + L_i C, K_(i+1) = O_i + 2C, D = O_n + 2C, S = D + R C.
constexpr std::array<DataFile, 6> kDataFiles = {{
    {"2_RNG.DAT", 4151 + 8696 * 50, true},     // C 50, key 8, R 8696
    {"2_TEXT.DAT", 4151 + 2664 * 50, true},    // C 50, key 8, R 2664
    {"2_MAHN.DAT", 12101 + 516 * 500, true},   // C 500, keys 8 and 4, R 516
    {"2_MTEX.DAT", 7856, false},               // 4 records of 1064
    {"2_ARTI.DAT", 12601 + 289 * 1000, true},  // C 1000, key 6, R 289
    {"2_KUND.DAT", 573601, true},              // C 1000, key 10, R 557
}};

const std::array<std::string, 8> kJobs = {
    "ARTIKELLISTEN       ", "KUNDENLISTEN        ", "KUNDENETIKETTEN     ", "TEXTPROGRAMM BRIEFE ",
    "OP-LISTEN           ", "MAHNUNGEN           ", "RECHNUNGSABLAGE     ", "FAKTURABELEGE       "};
const std::string kJobHeader = std::string("wuka VOXRAN Druckerjobs\x1a") + "1.00";


// Replays everything the program wrote through a terminal of its own and tells which of
// the expected progress boxes (title row and bottom line) were on the screen at some
// moment, in the order they first appeared.
std::vector<std::string> progress_boxes_seen(const std::string& output,
                                             const std::vector<std::string>& expected) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  auto row = [&](int r, int from, int count) {
    std::string text;
    for (int c = from; c < from + count; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      text += Cell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0])}.utf8();
    }
    return runtime::TRIM(text);
  };
  std::vector<std::string> seen;
  for (char byte : output) {
    vterm_input_write(vt, &byte, 1);
    const std::string box = row(4, 16, 44) + " | " + row(9, 17, 43);
    for (const auto& e : expected)
      if (box == e && std::find(seen.begin(), seen.end(), e) == seen.end()) seen.push_back(e);
  }
  vterm_free(vt);
  return seen;
}

// The boxes seen are in the expected order, the first one among them.
::testing::AssertionResult in_order_from_the_first(const std::vector<std::string>& seen,
                                                   const std::vector<std::string>& expected) {
  if (seen.empty() || seen.front() != expected.front())
    return ::testing::AssertionFailure() << "the first box was not shown";
  std::size_t next = 0;
  for (const auto& b : seen) {
    while (next < expected.size() && expected[next] != b) ++next;
    if (next == expected.size()) return ::testing::AssertionFailure() << "out of order: " << b;
  }
  return ::testing::AssertionSuccess();
}

std::uint32_t word_at(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// Starts korvalis in the directory of another terminal, as a second workstation would.
void launch_in(PtyTerminal& term, const std::filesystem::path& dir) {
  term.start({"/bin/sh", {"-c", "cd '" + dir.string() + "' && exec '" + kKorvalis + "'"}, {}});
}

class KorvalisStartupTest : public KorvalisTest {
 protected:
  // Starts, waits for the menu, ends with "0" and "j".
  void run_to_menu_and_end(PtyTerminal& term) {
    ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
    end(term);
  }
  void end(PtyTerminal& term) {
    term.type("0");
    ASSERT_TRUE(wait_for_end_question(term));
    term.type("j");
    ASSERT_TRUE(term.wait_for_exit());
    EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  }
  // A first run in the fixture's directory that creates everything.
  void first_start() {
    auto& term = start();
    run_to_menu_and_end(term);
  }
  const ScratchDir& dir() { return term().dir(); }
};

TEST_F(KorvalisStartupTest, FirstStartCreatesTheSixFilesAndTheDefaultJobs) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
  EXPECT_TRUE(wait_for_colour_menu(term));
  // Every box is drawn, but the screen is sent at most every 20 ms while the files are
  // written: the boxes that reached the terminal, in order; the first one always does.
  const std::vector<std::string> all = {
      "ERZEUGE Datei 2_RNG.DAT: | Erzeugen der Datensätze 1 .. 50",
      "ERZEUGE Datei 2_TEXT.DAT: | Erzeugen der Datensätze 1 .. 50",
      "ERZEUGE Datei 2_MAHN.DAT: | Erzeugen der Datensätze 1 .. 500",
      "ERZEUGE Datei 2_MTEX.DAT: | Erzeugen der Datensätze 1 .. 4",
      "ERZEUGE Datei 2_ARTI.DAT: | Erzeugen der Datensätze 1 .. 1000",
      "ERZEUGE Datei 2_KUND.DAT: | Erzeugen der Datensätze 1 .. 1000"};
  const std::vector<std::string> boxes = progress_boxes_seen(term.output(), all);
  EXPECT_TRUE(in_order_from_the_first(boxes, all));
  std::cout << "[          ] progress boxes that reached the terminal: " << boxes.size()
            << " of 6\n";
  end(term);

  for (const DataFile& f : kDataFiles) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(dir().exists(f.name));
    const std::string bytes = dir().read_file(f.name);
    EXPECT_EQ(bytes.size(), f.size);
    if (f.has_status) {
      EXPECT_EQ(bytes[3600], 'J');
    }
  }
  const std::string jobs = dir().read_file("VOXRAN.DRJ");
  ASSERT_EQ(jobs.size(), kJobHeader.size() + 5600);
  EXPECT_EQ(jobs.substr(0, kJobHeader.size()), kJobHeader);
  for (int j = 0; j < 100; ++j) {
    const std::string record =
        jobs.substr(kJobHeader.size() + 56 * static_cast<std::size_t>(j), 56);
    if (j >= 2 && j <= 9) {
      EXPECT_EQ(record.substr(0, 21), "\x14" + kJobs[static_cast<std::size_t>(j - 2)]) << j;
      EXPECT_EQ(record.substr(50, 6), std::string("\x01\0\0\0\0\0", 6)) << j;
    } else {
      EXPECT_EQ(record[0], '\0') << "job " << j << " has no name";
    }
  }
  EXPECT_FALSE(dir().exists("2_STAM.DAT")) << "written when the master-data menu is left";
}

TEST_F(KorvalisStartupTest, SecondStartCreatesNothingAndKeepsAChangedJobFile) {
  first_start();
  std::string jobs = dir().read_file("VOXRAN.DRJ");
  jobs[kJobHeader.size() + 56 * 4 + 50] = 5;  // job 4 to the spooler, as setup would
  dir().write_file("VOXRAN.DRJ", jobs);
  std::vector<std::string> before;
  for (const DataFile& f : kDataFiles) before.push_back(dir().read_file(f.name));

  PtyTerminal second;
  launch_in(second, dir().path());
  ASSERT_TRUE(wait_for_main_menu(second, kStartTimeout));
  EXPECT_EQ(second.output().find("ERZEUGE"), std::string::npos) << "nothing created";
  end(second);
  EXPECT_EQ(dir().read_file("VOXRAN.DRJ"), jobs);
  for (std::size_t i = 0; i < kDataFiles.size(); ++i)
    EXPECT_EQ(dir().read_file(kDataFiles[i].name), before[i]) << kDataFiles[i].name;
}

TEST_F(KorvalisStartupTest, SecondCopyIsRefusedAndTheFirstGoesOn) {
  auto& first = start();
  ASSERT_TRUE(wait_for_main_menu(first, kStartTimeout));

  PtyTerminal second;
  launch_in(second, dir().path());
  // Six lines, the longest "Fehlerquelle:INIT_EXISTING": x = 25, y = 5, lines from column 28.
  ASSERT_TRUE(second.wait_for_text_at(11, 28, "Dateizugriff verweigert", kStartTimeout));
  EXPECT_EQ(second.text(5, 34, 14), "Fehlermeldung:");
  EXPECT_EQ(second.text(7, 28, 18), "Datei 2_RNG.DAT : ");
  EXPECT_EQ(second.text(9, 28, 26), "Fehlerquelle:INIT_EXISTING");
  EXPECT_EQ(second.text(13, 28, 21), "Netzwerkkonflikt oder");
  EXPECT_EQ(second.text(15, 28, 23), "Schreibschutz auf Datei");
  EXPECT_EQ(second.text(17, 28, 20), "Bitte Taste drücken!");
  second.type(" ");
  ASSERT_TRUE(second.wait_for_exit());
  EXPECT_EQ(second.exit_status(), ExitStatus::exit_code(1)) << "the start failed";
  EXPECT_EQ(second.output().find(std::string(kMenuTitle)), std::string::npos) << "no menu";
  EXPECT_TRUE(terminal_restored(second));

  // The first copy still has its menu and its files.
  EXPECT_TRUE(wait_for_colour_menu(first));
  first.type("2");
  ASSERT_TRUE(first.wait_for_text("KORVALIS Stammdaten:"));
  first.type("0");
  ASSERT_TRUE(wait_for_main_menu(first));
  end(first);
  for (const DataFile& f : kDataFiles) {
    const std::string bytes = dir().read_file(f.name);
    EXPECT_EQ(bytes.size(), f.size) << f.name;
    if (f.has_status) {
      EXPECT_EQ(bytes[3600], 'J') << f.name;
    }
  }
}

TEST_F(KorvalisStartupTest, CustomerFileWithAnotherSearchKeyIsRefusedBeforeTheMenu) {
  first_start();
  // The customer file of a program that declares ku_such with 12 characters: the same
  // file with the key two characters longer in its descriptors, its layout and its records.
  const std::string original = dir().read_file("2_KUND.DAT");
  ASSERT_EQ(original.find_first_not_of(' ', 16601), std::string::npos) << "empty records are blank";
  std::string customers = original.substr(0, 3600);
  auto put_long = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
      customers[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
  };
  constexpr std::uint32_t kKey = 12, kCapacity = 1000, kRecord = 561;  // 12 + 549
  constexpr std::uint32_t kKeys = 3601 + kCapacity, kOrder = kKeys + kKey * kCapacity;
  constexpr std::uint32_t kData = kOrder + 2 * kCapacity, kSize = kData + kRecord * kCapacity;
  for (auto [at, v] : {std::pair{48u, kData},
                       {60u, kRecord},
                       {64u, kSize},
                       {68u, kData},
                       {72u, kKey},
                       {76u, kOrder},
                       {80u, kKeys}})
    put_long(at, v);
  // ku_such as key descriptor (offset 84) and first field (offset 119).
  for (std::size_t at : {84u, 119u}) {
    ASSERT_EQ(customers.substr(at + 1, 7), "ku_such");
    ASSERT_EQ(word_at(customers, at + 23), 10u);
    customers[at + 23] = static_cast<char>(kKey);
    customers[at + 31] = static_cast<char>(kKey);
  }
  customers += "J" + std::string(kCapacity + kKey * kCapacity, ' ') +
               std::string(2 * kCapacity, '\0') + std::string(kRecord * kCapacity, ' ');
  ASSERT_EQ(customers.size(), kSize);
  dir().write_file("2_KUND.DAT", customers);

  PtyTerminal second;
  launch_in(second, dir().path());
  ASSERT_TRUE(second.wait_for_text("Datenbankvariable 'ku_such'", kStartTimeout));
  EXPECT_TRUE(second.contains("Inkompatible erneute Definition"));
  EXPECT_TRUE(second.contains("Datei 2_KUND.DAT : KORV+ Kunden"));
  second.type(" ");
  ASSERT_TRUE(second.wait_for_exit());
  EXPECT_EQ(second.exit_status(), ExitStatus::exit_code(1)) << "the start failed";
  EXPECT_EQ(second.output().find(std::string(kMenuTitle)), std::string::npos) << "no menu";
  EXPECT_EQ(dir().read_file("2_KUND.DAT"), customers);
  EXPECT_EQ(dir().read_file("2_ARTI.DAT")[3600], 'J');
}

TEST_F(KorvalisStartupTest, CustomerFileLeftInChangeIsReorganisedAtTheNextStart) {
  first_start();
  std::string customers = dir().read_file("2_KUND.DAT");
  customers[3600] = 'N';
  dir().write_file("2_KUND.DAT", customers);

  PtyTerminal second;
  launch_in(second, dir().path());
  ASSERT_TRUE(wait_for_main_menu(second, kStartTimeout));
  const std::vector<std::string> both = {
      "REORGANISATION Datei 2_KUND.DAT: | Teil 1: Prüfen der Datensätze 1 .. 1000",
      "REORGANISATION Datei 2_KUND.DAT: | Teil 2: Sortieren der Datensätze 1 .. 1000"};
  const std::vector<std::string> boxes = progress_boxes_seen(second.output(), both);
  EXPECT_TRUE(in_order_from_the_first(boxes, both));
  std::cout << "[          ] reorganisation boxes that reached the terminal: " << boxes.size()
            << " of 2\n";
  EXPECT_EQ(dir().read_file("2_KUND.DAT")[3600], 'J') << "rebuilt while opening";
  end(second);
  EXPECT_EQ(dir().read_file("2_KUND.DAT")[3600], 'J');
}

TEST_F(KorvalisStartupTest, MasterDataOfANewInstallationAndTypedValuesAfterARestart) {
  auto& term = start();
  ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
  term.type("2");
  ASSERT_TRUE(term.wait_for_text("KORVALIS Stammdaten:"));
  term.type("6");
  ASSERT_TRUE(term.wait_for_text("Voller Steuersatz (Default) ...: > 19 %<"));
  EXPECT_TRUE(term.contains("Halber Steuersatz (1) .........: >  7 %<"));
  EXPECT_TRUE(term.contains("Export            (2) .........: >  0 %<"));
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("<7> Datum einstellen"));
  term.type("3");
  ASSERT_TRUE(term.wait_for_text("Formularoffset:"));
  EXPECT_TRUE(term.contains(">  5<"));
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("<0> Zurück"));
  // Leaving at once writes the whole file.
  term.type("0");
  ASSERT_TRUE(wait_for_main_menu(term));
  const std::string stam = dir().read_file("2_STAM.DAT");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < stam.size();) {
    const std::size_t end_of_line = stam.find("\r\n", at);
    ASSERT_NE(end_of_line, std::string::npos) << "every line ends in CR LF";
    lines.push_back(stam.substr(at, end_of_line - at));
    at = end_of_line + 2;
  }
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "KORV+ Stammdaten");
  EXPECT_EQ(lines[1], std::string(35, ' '));
  for (int k = 31; k < 35; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], "*");
  EXPECT_EQ(lines[35], " 19 ");
  EXPECT_EQ(lines[36], "  7 ");
  EXPECT_EQ(lines[37], "  0 ");
  EXPECT_EQ(lines[39], "");
  EXPECT_EQ(lines[40], "  5");

  // Typed into the letterhead mask, saved on leaving, there again after a restart.
  term.type("2");
  ASSERT_TRUE(term.wait_for_text("KORVALIS Stammdaten:"));
  term.type("1");
  ASSERT_TRUE(term.wait_for_text("Briefkopf oben:"));
  term.type("Muster GmbH\r");
  term.type("Werkstatt und Handel\r\r\r");
  ASSERT_TRUE(term.wait_for_text("<1> Briefkopf oben"));
  term.type("0");
  ASSERT_TRUE(wait_for_main_menu(term));
  end(term);

  PtyTerminal again;
  launch_in(again, dir().path());
  ASSERT_TRUE(wait_for_main_menu(again, kStartTimeout));
  again.type("2");
  ASSERT_TRUE(again.wait_for_text("KORVALIS Stammdaten:"));
  again.type("1");
  ASSERT_TRUE(again.wait_for_text(">Muster GmbH" + std::string(24, ' ') + "<"));
  EXPECT_TRUE(again.contains(">Werkstatt und Handel"));
  again.type(key::kEsc);
  ASSERT_TRUE(again.wait_for_text("<1> Briefkopf oben"));
  again.type("0");
  ASSERT_TRUE(wait_for_main_menu(again));
  end(again);
}

// A title picture of four planes, each one run over the whole plane.
std::string title_picture() {
  std::string f = "wuka.CVS640x480x16\x1a";
  f += std::string(2, '\0');
  for (int k = 0; k < 4; ++k) f += std::string("\x04\x00", 2);
  for (int c = 0; c < 16; ++c)
    f += std::string{static_cast<char>(c * 4), static_cast<char>(c), static_cast<char>(63 - c * 4),
                     0};
  for (int k = 0; k < 4; ++k)
    f += std::string{'\x81', static_cast<char>(k % 2 ? 0xF0 : 0x0F), '\x00', '\x96'};
  return f;
}

TEST_F(KorvalisStartupTest, WithoutSixelGraphicsTheTitlePictureIsSkippedWithoutAPause) {
  auto& term = open();
  term.dir().write_file("TITELD.CVS", title_picture());
  launch();
  // No key is typed: the menu must come by itself.
  ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
  EXPECT_NE(term.output().find("\x1b[c"), std::string::npos) << "the terminal was asked";
  EXPECT_EQ(term.output().find("\x1bPq"), std::string::npos) << "no sixel picture sent";
  EXPECT_TRUE(wait_for_colour_menu(term));
  end(term);
}

}  // namespace
}  // namespace e2e
