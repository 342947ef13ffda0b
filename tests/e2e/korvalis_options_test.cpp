// The command line of korvalis: display options, the program name with its colour file,
// the diagnostic mode, and a start without a terminal.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kRefusalLine1 = "Programm benötigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!";
constexpr std::string_view kRefusalLine2 = "Bildschirmsteuerung über ANSI.SYS nicht möglich";

// Without any control sequences and carriage returns: the plain text lines of an output.
std::string plain_text(const std::string& bytes) {
  static const std::regex kControl("\x1b\\[[0-9;?]*[A-Za-z]|\r");
  return std::regex_replace(bytes, kControl, "");
}

TEST(KorvalisWithoutTerminalTest, RefusesAtOnceWithTheTwoLinesInTheLocalesCharacterSet) {
  ScratchDir dir;
  const auto run = run_without_terminal({kKorvalis, {}, {}}, dir.path());
  ASSERT_TRUE(run.status.has_value()) << "still running with standard input at its end";
  EXPECT_EQ(*run.status, ExitStatus::exit_code(1)) << "a refusal is a failure";
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no escape sequences without a terminal";
  EXPECT_EQ(plain_text(run.out), std::string(kRefusalLine1) + "\n" + std::string(kRefusalLine2) + "\n")
      << "UTF-8, as the locale of the test says";
  EXPECT_EQ(run.err, "");
}

TEST(KorvalisWithoutTerminalTest, HelpAndVersionNeedNoTerminal) {
  ScratchDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const auto run = run_without_terminal({kKorvalis, {option}, {}}, dir.path());
    ASSERT_TRUE(run.status.has_value());
    EXPECT_EQ(*run.status, ExitStatus::exit_code(0));
    EXPECT_NE(run.out, "");
    EXPECT_EQ(run.out.find("Herkules"), std::string::npos) << run.out;
  }
}

enum class Outcome { kRefused, kColourMenu, kMonoMenu };

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  Outcome outcome;
  friend void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }
};

class DisplayOptionTest : public KorvalisTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(DisplayOptionTest, ChoosesTheDisplay) {
  const OptionCase& c = GetParam();
  auto& term = start(c.arguments);
  switch (c.outcome) {
    case Outcome::kRefused:
      ASSERT_TRUE(term.wait_until(
          [&] { return term.contains(kRefusalLine1) && term.find_row(kRefusalLine2) > term.find_row(kRefusalLine1); },
          "the two lines of the refusal"));
      EXPECT_FALSE(term.contains(kMenuTitle));
      // The program waits for a key before it ends.
      EXPECT_FALSE(term.wait_for_exit(100ms));
      term.type("x");
      ASSERT_TRUE(term.wait_for_exit());
      EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(1)) << "a refusal is a failure";
      // The ansi mode clears the normal screen; whatever it leaves there must be legible.
      EXPECT_TRUE(terminal_restored(term, ShellScreen::kMayBeGone));
      EXPECT_FALSE(term.contains("\uFFFD")) << "bytes the terminal cannot show\n" << term.dump();
      return;
    case Outcome::kColourMenu:
      ASSERT_TRUE(wait_for_main_menu(term));
      EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
      break;
    case Outcome::kMonoMenu:
      ASSERT_TRUE(wait_for_main_menu(term));
      EXPECT_TRUE(wait_for_mono_menu(term));
      break;
  }
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("beenden (J/N)?"));
  term.type("j");
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(terminal_restored(term));
}

INSTANTIATE_TEST_SUITE_P(
    Options, DisplayOptionTest,
    ::testing::Values(
        OptionCase{"None", {}, Outcome::kColourMenu},
        OptionCase{"Ansi", {"ANSI"}, Outcome::kRefused},
        OptionCase{"SlashAnsiLowerCase", {"/ansi"}, Outcome::kRefused},
        OptionCase{"Win", {"WIN"}, Outcome::kRefused},
        OptionCase{"SlashWin", {"/Win"}, Outcome::kRefused},
        OptionCase{"Co80ThenAnsi", {"CO80", "ANSI"}, Outcome::kRefused},
        OptionCase{"AnsiThenCo80", {"ANSI", "CO80"}, Outcome::kColourMenu},
        OptionCase{"Mono", {"MONO"}, Outcome::kMonoMenu},
        OptionCase{"SlashMono", {"/mono"}, Outcome::kMonoMenu},
        OptionCase{"MonoThenCo80", {"MONO", "CO80"}, Outcome::kColourMenu},
        OptionCase{"Co80ThenMono", {"CO80", "MONO"}, Outcome::kMonoMenu},
        OptionCase{"Bw80", {"BW80"}, Outcome::kMonoMenu},
        OptionCase{"Mo80", {"/MO80"}, Outcome::kMonoMenu},
        OptionCase{"WinThenBw80", {"WIN", "BW80"}, Outcome::kMonoMenu},
        OptionCase{"MonoThenColor", {"MONO", "COLOR"}, Outcome::kColourMenu},
        OptionCase{"DiagWithoutSlashIsIgnored", {"DIAG"}, Outcome::kColourMenu},
        OptionCase{"UnknownWordsAreIgnored", {"FARBE", "ANSIX", "/NAMEX"}, Outcome::kColourMenu}),
    [](const auto& info) { return std::string(info.param.name); });

// Roles with colours of their own in all three pairs, so that a wrong pair or a wrong record
// shows on the screen.
std::array<RoleRecord, 65> own_roles() {
  std::array<RoleRecord, 65> roles;
  for (int i = 0; i < 65; ++i) roles[i] = {"Rolle " + std::to_string(i), {7, 0, 12, 6, 7, 0}};
  roles[1] = {"Untergrund", {14, 1, 12, 6, 7, 0}};
  roles[4] = {"Rand", {0, 3, 12, 6, 7, 0}};
  roles[7] = {"Grund", {1, 7, 12, 6, 7, 0}};
  roles[8] = {"Kopf", {15, 5, 12, 6, 7, 0}};
  return roles;
}
const MenuColours kOwnMenuColours = {pc_colours(14, 1), pc_colours(0, 3), pc_colours(1, 7),
                                     pc_colours(15, 5)};

struct ColourFileCase {
  const char* name;
  std::string file_name;
  std::string contents;
  std::vector<std::string> arguments;
  bool read;  // the file's colours are used, else the built-in ones
  friend void PrintTo(const ColourFileCase& c, std::ostream* out) { *out << c.name; }
};

class ColourFileTest : public KorvalisTest, public ::testing::WithParamInterface<ColourFileCase> {};

TEST_P(ColourFileTest, ProgramNameChoosesTheColourFile) {
  const ColourFileCase& c = GetParam();
  auto& term = open();
  term.dir().write_file(c.file_name, c.contents);
  launch(c.arguments);
  ASSERT_TRUE(wait_for_main_menu(term));
  EXPECT_TRUE(wait_for_colour_menu(term, c.read ? kOwnMenuColours : kDefaultMenuColours));
  // korvalis only reads the colour file.
  EXPECT_EQ(term.dir().read_file(c.file_name), c.contents);
}

std::vector<ColourFileCase> colour_file_cases() {
  const std::string good = colour_file(own_roles());
  std::string wrong_header = good;
  wrong_header[5] = 'v';
  const std::string short_file = good.substr(0, 1000);
  return {
      {"NameGivesTheFile", "TEST.VID", good, {"/name:test"}, true},
      {"FileNameInAnyCase", "test.vid", good, {"/NAME:TEST"}, true},
      {"LaterNameWins", "TEST.VID", good, {"/NAME:OTHER", "/name:test"}, true},
      {"DefaultNameVoxran", "VOXRAN.VID", good, {}, true},
      {"EmptyNameIsVoxran", "VOXRAN.VID", good, {"/NAME:"}, true},
      {"FileOfAnotherName", "TEST.VID", good, {}, false},
      {"WrongHeader", "TEST.VID", wrong_header, {"/name:test"}, false},
      {"ShortFile", "TEST.VID", short_file, {"/name:test"}, false},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, ColourFileTest, ::testing::ValuesIn(colour_file_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kModuleOrder[] = {"VOXRAN", "WINDOWS", "DRUCKER", "VARS", "MASKED2",
                                        "NET_IO", "NET_BRAM", "NET_XSAM", "LISTGEN", "SCROLLED"};

class DiagnosticModeTest : public KorvalisTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Waits for the listing and checks it: one "USE MODUL:" line per registered module with
  // its banner, in the fixed module order, VOXRAN and WINDOWS first.
  void expect_listing(PtyTerminal& term) {
    ASSERT_TRUE(term.wait_for_text("USE MODUL:WINDOWS  Version 2.20 vom 04.07.93"));
    std::vector<std::string> listed;
    for (int r = 0; r < term.rows(); ++r) {
      const std::string row = term.row_text(r);
      if (!row.starts_with("USE MODUL:")) continue;
      const std::string rest = row.substr(10);
      listed.push_back(rest.substr(0, rest.find(' ')));
      EXPECT_EQ(rest.substr(9, 25), "Version 2.20 vom 04.07.93") << row;
      EXPECT_EQ(rest.find_first_not_of(' ', 9 + 25), std::string::npos) << row;
    }
    ASSERT_GE(listed.size(), 2u) << term.dump();
    EXPECT_EQ(listed[0], "VOXRAN");
    EXPECT_EQ(listed[1], "WINDOWS");
    const auto* next = std::begin(kModuleOrder);
    for (const auto& name : listed) {
      next = std::find(next, std::end(kModuleOrder), name);
      ASSERT_NE(next, std::end(kModuleOrder)) << name << " out of order\n" << term.dump();
      ++next;
    }
    EXPECT_FALSE(term.contains(kMenuTitle));
  }
};

TEST_P(DiagnosticModeTest, ListsTheModulesAndWaitsForAKey) {
  auto& term = start({GetParam()});
  expect_listing(term);
  EXPECT_FALSE(wait_for_main_menu(term, 200ms));
  term.type("x");
  ASSERT_TRUE(wait_for_main_menu(term));
  EXPECT_TRUE(wait_for_colour_menu(term, kDefaultMenuColours));
}

TEST_P(DiagnosticModeTest, EscAtTheListingEndsTheProgram) {
  auto& term = start({GetParam()});
  expect_listing(term);
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_exit());
  EXPECT_EQ(term.exit_status(), ExitStatus::exit_code(0));
  EXPECT_TRUE(terminal_restored(term));
}

// Alt-F10 writes the 4000 bytes of the screen image, character and attribute per cell.
TEST_P(DiagnosticModeTest, AltF10DumpsTheScreenImage) {
  auto& term = start({GetParam()});
  expect_listing(term);
  term.type("x");
  ASSERT_TRUE(wait_for_main_menu(term));
  for (const char* file : {"HC1.C80", "HC2.C80"}) {
    SCOPED_TRACE(file);
    term.type(key::function(10, key::kAlt));
    ASSERT_TRUE(term.wait_until(
        [&] { return term.dir().exists(file) && term.dir().read_file(file).size() == 4000; },
        std::string(file) + " of 4000 bytes"));
  }
  // The key itself is swallowed: only the "9" typed after it beeps, and the menu still
  // takes its keys.
  term.type("9");
  term.type("0");
  ASSERT_TRUE(wait_for_end_question(term));
  EXPECT_EQ(term.bells(), 1);
  EXPECT_FALSE(term.dir().exists("HC3.C80"));

  const std::string image = term.dir().read_file("HC1.C80");
  EXPECT_EQ(image, term.dir().read_file("HC2.C80"));
  auto cell = [&](int row, int column) {
    const auto at = static_cast<std::size_t>(2 * (row * 80 + column));
    return std::pair<int, int>(static_cast<unsigned char>(image[at]),
                               static_cast<unsigned char>(image[at + 1]));
  };
  EXPECT_EQ(cell(0, 0), std::pair(' ' + 0, 15 + 16 * 2));      // role 1
  EXPECT_EQ(cell(4, 23), std::pair(220, 0 + 16 * 2));          // frame, role 4
  EXPECT_EQ(cell(4, 26), std::pair('P' + 0, 15 + 16 * 4));     // title bar, role 8
  EXPECT_EQ(cell(5, 23), std::pair(219, 0 + 16 * 2));
  EXPECT_EQ(cell(18, 26), std::pair('<' + 0, 0 + 16 * 7));     // "<0> Programm beenden", role 7
  EXPECT_EQ(cell(20, 55), std::pair(223, 0 + 16 * 2));
  EXPECT_EQ(cell(24, 79), std::pair(' ' + 0, 15 + 16 * 2));
}

INSTANTIATE_TEST_SUITE_P(Spellings, DiagnosticModeTest, ::testing::Values("/DIAG", "/diag"),
                         [](const auto& info) {
                           return std::string(info.param) == "/DIAG" ? "Upper" : "Lower";
                         });

}  // namespace
}  // namespace e2e
