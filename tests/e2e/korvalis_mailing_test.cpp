// The mailing program in a real terminal: the text editor's moves, a text typed, saved,
// loaded and printed to a typed address, serial letters to the customers of a file
// prepared beforehand, and the stored lines the editor cannot reach.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/data_files.h"
#include "app/shell/shell.h"
#include "platform/headless_console.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "vars/vars.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Duration kStartTimeout{30000};
constexpr const char* kLetterFile = "BRIEF.TXT";

using test_text::pad;
using test_text::blanks;

// The channel file: channel 1, where every job prints by default, is the letter file with
// the plain ASCII driver; every other channel is empty.
std::string channel_file() {
  std::string out("wuka VOXRAN Druckerdevices\x1a" "1.00");
  auto field = [&](std::string_view text, std::size_t max) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
    out.append(max - text.size(), '\0');
  };
  for (int c = 0; c < 33; ++c) {
    field(c == 1 ? "Briefe" : "", 20);
    field(c == 1 ? "ASCII" : "", 25);
    field(c == 1 ? kLetterFile : "", 25);
    out.append(4, '\0');
  }
  return out;
}

// The master data: name, three head lines, six sender lines, the date-line place and a
// form offset of 2.
std::string master_data() {
  std::vector<std::string> lines = {"KORV+ Stammdaten", "Muster GmbH"};
  for (int k = 1; k <= 3; ++k) lines.push_back("Kopfzeile " + std::to_string(k));
  for (int k = 0; k < 20; ++k) lines.push_back("");  // texts and payment terms
  for (int k = 1; k <= 6; ++k) lines.push_back("Absender " + std::to_string(k));
  for (int k = 0; k < 4; ++k) lines.push_back("*");
  for (const char* rate : {"15", "7", "0"}) lines.push_back(rate);
  lines.push_back("Bonn, den");
  lines.push_back("");
  lines.push_back("2");
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The letter as the ASCII driver prints it ("NL" is CR LF, "FF" form feed, the pitch and
// width slots send nothing): the letterhead with the form offset 2 and the sender lines
// 1 .. 6 (7 .. 10 are blank), then the date line, the salutation and lines 1 .. 35.
std::string expected_letter(const std::array<std::string, 6>& address, const std::string& salutation,
                            const std::string& subject, const std::vector<std::string>& lines) {
  const std::string nl = "\r\n";
  std::string out = blanks(7) + pad("Muster GmbH", 35) + nl;
  for (int k = 1; k <= 3; ++k) out += blanks(7) + pad("Kopfzeile " + std::to_string(k), 70) + nl;
  for (int i = 1; i <= 12; ++i) {
    if (i <= 2)
      out += blanks(54);
    else if (i <= 8)
      out += blanks(10) + pad(address[static_cast<std::size_t>(i - 3)], 40) + blanks(4);
    else
      out += blanks(50);
    if (i >= 2 && i <= 7) out += pad("Absender " + std::to_string(i - 1), 40);
    if (i >= 8 && i <= 11) out += blanks(40);
    out += nl;
  }
  out += blanks(9) + pad(subject, 40) + blanks(5) + pad("Bonn, den", 30) + today() + nl + nl + nl;
  out += blanks(8) + pad(salutation, 40) + nl + nl;
  for (std::size_t k = 0; k < 35; ++k)
    out += blanks(8) + pad(k < lines.size() ? lines[k] : "", 64) + nl;
  return out + "\f";
}

// The program's data files in a directory, opened in this process with the program's own
// modules, to prepare them before a run and to read them after one.
class ProgramFiles {
 public:
  explicit ProgramFiles(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
    scope_.emplace(console_);
    app::init_modules();
    runtime::RUN_MODULES("", "");
    opened_ = app::SETUP_DATA_FILES();
  }
  ~ProgramFiles() {
    if (opened_) app::CLOSE_DATA_FILES();
    scope_.reset();
    std::error_code ec;
    fs::current_path(previous_, ec);
  }
  bool opened() const { return opened_; }

  static void add_customer(const std::string& such, int type) {
    recfiles::XSAM& file = app::xsam_file(app::kCustomerFile);
    file.CLEARVARS();
    vars::V_SET("ku_such", 1, such);
    vars::V_SET("ku_typ", 1, std::to_string(type));
    const auto adr = address(such);
    for (int k = 1; k <= 6; ++k) vars::V_SET("ku_adr", k, adr[static_cast<std::size_t>(k - 1)]);
    vars::V_SET("ku_anrede", 1, salutation(such));
    file.ADDREC();
    EXPECT_EQ(file.error_code(), 0) << such;
  }
  static void add_text(const std::string& name) {
    vars::V_SET("te_name", 1, name);
    vars::V_SET("te_vom", 1, "01.02.93");
    vars::V_SET("te_betreff", 1, name + " subject");
    vars::V_SET("te_kommentar", 1, name + " comment");
    for (int k = 1; k <= 40; ++k) vars::V_SET("te_text", k, text_line(name, k));
    recfiles::XSAM& file = app::xsam_file(app::kTextFile);
    file.ADDREC();
    EXPECT_EQ(file.error_code(), 0) << name;
  }
  // The stored text's lines 1 .. 40, empty when there is none of that name.
  static std::vector<std::string> text_lines(const std::string& name) {
    recfiles::XSAM& file = app::xsam_file(app::kTextFile);
    file.SUCHE(1, pad(name, 8));
    if (file.error_code() != 0) return {};
    std::vector<std::string> lines;
    for (int k = 1; k <= 40; ++k) lines.push_back(vars::V_GET("te_text", k));
    return lines;
  }

  static std::array<std::string, 6> address(const std::string& such) {
    return {"Firma " + such, "Strasse " + such, "", "", "", "Ort " + such};
  }
  static std::string salutation(const std::string& such) { return "Hallo " + such + ","; }
  static std::string text_line(const std::string& name, int k) {
    return name + " line " + std::to_string(k);
  }

 private:
  fs::path previous_;
  platform::HeadlessConsole console_;
  std::optional<runtime::ScopedContext> scope_;
  bool opened_ = false;
};

class KorvalisMailingTest : public KorvalisTest {
 protected:
  // The terminal with the channel and master-data files in place, the program not yet
  // started.
  PtyTerminal& open_with_installation() {
    auto& term = open();
    term.dir().write_file("VOXRAN.DRK", channel_file());
    term.dir().write_file("2_STAM.DAT", master_data());
    return term;
  }
  PtyTerminal& start_in_mailing() {
    auto& term = launch();
    EXPECT_TRUE(wait_for_main_menu(term, kStartTimeout));
    term.type("6");
    EXPECT_TRUE(wait_for_mailing_menu());
    return term;
  }

  // The mailing menu and nothing else on the screen.
  ::testing::AssertionResult wait_for_mailing_menu() {
    return term().wait_until(
        [&] {
          return term().contains("Mailing-Programm:") && term().contains("<8> Serienbrief (1 Kunde)") &&
                 !term().contains("Bitte warten!");
        },
        "the mailing menu");
  }
  void end_program() {
    term().type("0");
    ASSERT_TRUE(wait_for_main_menu(term()));
    term().type("0");
    ASSERT_TRUE(wait_for_end_question(term()));
    term().type("j");
    ASSERT_TRUE(term().wait_for_exit());
    EXPECT_EQ(term().exit_status(), ExitStatus::exit_code(0));
  }
  std::string letter_file() {
    return term().dir().exists(kLetterFile) ? term().dir().read_file(kLetterFile) : std::string();
  }
};

// A step in the text editor: a key from the place reached before, then the place it must
// reach, seen as the line number at row 4, column 35 and the row where the marker typed
// on that line stands (the window top follows from the two).
struct EditorStep {
  const char* what;
  std::string keys;
  int line;
  int top;
};

TEST_F(KorvalisMailingTest, EditorPagesAndStepsAsTheRulesSayAndRingsAtBothEnds) {
  open_with_installation();
  auto& term = start_in_mailing();
  term.type("1");
  ASSERT_TRUE(term.wait_for_text("Text eingeben:"));
  term.type("MOVES\r\r\r\r");  // name, date, comment, subject
  ASSERT_TRUE(term.wait_for_text("Mailing-Programm - Text eingeben:"));
  EXPECT_EQ(term.text(4, 10, 27), "Text: MOVES      Zeile :  1");
  EXPECT_EQ(term.text(5, 9, 3), "───");

  const std::string pg_dn = key::edit(key::Edit::kPageDown);
  const std::string pg_up = key::edit(key::Edit::kPageUp);
  const std::string up = key::cursor(key::Cursor::kUp);
  const std::string down = key::cursor(key::Cursor::kDown);
  std::string sixteen_enters(16, '\r');
  const std::vector<EditorStep> steps = {
      {"PgDn with top 1", pg_dn, 11, 11},
      {"PgDn in row 1 of top 11", pg_dn, 21, 11},
      {"PgDn in row 11 of top 11", pg_dn, 31, 20},
      {"PgDn stops at line 35", pg_dn, 35, 20},
      {"Down on line 35 rings", down, 35, 20},
      {"PgUp with top 20", pg_up, 25, 10},
      {"PgUp in row 16 of top 10", pg_up, 15, 10},
      {"PgUp in row 6 of top 10", pg_up, 5, 1},
      {"PgUp on line 5", pg_up, 1, 1},
      {"Up on line 1 rings", up, 1, 1},
      {"Enter past the bottom row scrolls", sixteen_enters, 17, 2},
      {"Up in the window", up, 16, 2},
  };
  int bells = 0;
  char marker = 'a';
  for (const EditorStep& s : steps) {
    if (std::string(s.what).find("rings") != std::string::npos) ++bells;
    term.type(s.keys);
    term.type(std::string(1, marker));
    const int row = 6 + s.line - s.top;
    const std::string number = (s.line < 10 ? " " : "") + std::to_string(s.line);
    EXPECT_TRUE(term.wait_until(
        [&] { return term.text(4, 35, 2) == number && term.text(row, 10, 1) == std::string(1, marker); },
        s.what))
        << s.what;
    EXPECT_TRUE(term.wait_for_bells(bells)) << s.what;
    EXPECT_EQ(term.bells(), bells) << s.what;
    ++marker;
  }
  term.type(key::kEsc);
  ASSERT_TRUE(wait_for_mailing_menu());
  end_program();
}

TEST_F(KorvalisMailingTest, ATypedTextIsSavedLoadedAndPrintedToATypedAddress) {
  open_with_installation();
  auto& term = start_in_mailing();
  term.type("1");
  ASSERT_TRUE(term.wait_for_text("Text eingeben:"));
  term.type("RUND\r\rfuer alle\rEinladung\r");
  ASSERT_TRUE(term.wait_for_text("Mailing-Programm - Text eingeben:"));
  term.type("Liebe Kunden,\r\rwir laden ein.");
  term.type(key::kEsc);
  ASSERT_TRUE(wait_for_mailing_menu());
  term.type("3");  // a new name: saved without a question
  ASSERT_TRUE(wait_for_mailing_menu());
  term.type("5");
  ASSERT_TRUE(term.wait_for_text("Den Text im Arbeitsspeicher"));
  term.type("j");
  ASSERT_TRUE(wait_for_mailing_menu());

  term.type("2");
  ASSERT_TRUE(term.wait_for_text("Text laden:"));
  term.type("RUND\r");
  ASSERT_TRUE(term.wait_for_text("Text RUND     vom " + today()));
  term.type("\r");
  ASSERT_TRUE(wait_for_mailing_menu());

  term.type("4");
  ASSERT_TRUE(term.wait_for_text("Einen Text drucken:"));
  EXPECT_TRUE(term.contains(" Empfänger: "));
  term.type("Firma Neu\rNeuer Weg 1\r\r\r\r53111 Bonn\rSehr geehrte Damen und Herren,\r");
  ASSERT_TRUE(wait_for_mailing_menu());
  end_program();
  EXPECT_EQ(letter_file(),
            expected_letter({"Firma Neu", "Neuer Weg 1", "", "", "", "53111 Bonn"},
                            "Sehr geehrte Damen und Herren,", "Einladung",
                            {"Liebe Kunden,", "", "wir laden ein."}));
}

class KorvalisSerialLetterTest : public KorvalisMailingTest {
 protected:
  // Customers stored out of order; in search-term order AAA 3, BBB 1, CCC 3, DDD 2, EEE 3,
  // and the text BRIEF.
  void SetUp() override {
    open_with_installation();
    ProgramFiles files(term().dir().path());
    ASSERT_TRUE(files.opened());
    for (const auto& [such, type] : std::vector<std::pair<std::string, int>>{
             {"DDD", 2}, {"AAA", 3}, {"EEE", 3}, {"CCC", 3}, {"BBB", 1}})
      ProgramFiles::add_customer(such, type);
    ProgramFiles::add_text("BRIEF");
  }
  void load_brief() {
    term().type("2");
    ASSERT_TRUE(term().wait_for_text("Text laden:"));
    term().type("BRIEF\r");
    ASSERT_TRUE(term().wait_for_text("Text BRIEF    vom 01.02.93"));
    term().type("\r");
    ASSERT_TRUE(wait_for_mailing_menu());
  }
  // The serial letter from a customer with a type filter, up to the confirmation question.
  void start_serial_letter(const std::string& from, const std::string& type) {
    term().type("7");
    ASSERT_TRUE(term().wait_for_text("Mailing drucken ab:"));
    term().type(from + "\r");
    ASSERT_TRUE(term().wait_for_text("Firma " + from));
    term().type("\r");
    ASSERT_TRUE(term().wait_for_text("Kundentyp:"));
    term().type(type + "\r");
    ASSERT_TRUE(term().wait_for_text("bestätigt werden (J/N)?"));
  }
  static std::string letter(const std::string& such) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 35; ++k) lines.push_back(ProgramFiles::text_line("BRIEF", k));
    return expected_letter(ProgramFiles::address(such), ProgramFiles::salutation(such),
                           "BRIEF subject", lines);
  }
};

TEST_F(KorvalisSerialLetterTest, TypeThreeGoesToCustomersOfTypeThreeFromTheChosenOne) {
  start_in_mailing();
  load_brief();
  start_serial_letter("BBB", "3");
  term().type("n");
  ASSERT_TRUE(wait_for_mailing_menu());
  end_program();
  EXPECT_EQ(letter_file(), letter("CCC") + letter("EEE"));
}

TEST_F(KorvalisSerialLetterTest, NoForEveryAddressPrintsNothingAndOpensNoOutput) {
  start_in_mailing();
  load_brief();
  start_serial_letter("AAA", "");
  term().type("j");
  for (const char* such : {"AAA", "BBB", "CCC", "DDD", "EEE"}) {
    ASSERT_TRUE(term().wait_until(
        [&] { return term().contains("Drucken (J/N)?") && term().contains(std::string("Firma ") + such); },
        such));
    EXPECT_TRUE(term().contains(std::string("Hallo ") + such + ","));
    term().type("n");
  }
  ASSERT_TRUE(wait_for_mailing_menu());
  end_program();
  EXPECT_FALSE(term().dir().exists(kLetterFile)) << "no print job was opened";
}

TEST_F(KorvalisSerialLetterTest, StoredLinesBeyondTheEditorSurviveASave) {
  start_in_mailing();
  load_brief();
  term().type("1");
  ASSERT_TRUE(term().wait_for_text("Text eingeben:"));
  term().type("\r\r\r\r");
  ASSERT_TRUE(term().wait_for_text("Mailing-Programm - Text eingeben:"));
  term().type("X");
  term().type(key::kEsc);
  ASSERT_TRUE(wait_for_mailing_menu());
  term().type("3");
  ASSERT_TRUE(term().wait_for_text("existiert schon."));
  EXPECT_TRUE(term().contains("Der Text BRIEF"));
  term().type("j");
  ASSERT_TRUE(wait_for_mailing_menu());
  end_program();

  ProgramFiles files(term().dir().path());
  ASSERT_TRUE(files.opened());
  const std::vector<std::string> lines = ProgramFiles::text_lines("BRIEF");
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], pad("X" + ProgramFiles::text_line("BRIEF", 1), 64));
  for (int k = 2; k <= 40; ++k)
    EXPECT_EQ(lines[static_cast<std::size_t>(k - 1)], pad(ProgramFiles::text_line("BRIEF", k), 64)) << k;
}

}  // namespace
}  // namespace e2e
