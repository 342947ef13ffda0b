#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "runtime/colours.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

using platform::DisplayKind;

struct OptionCase {
  DisplayKind kind;
  std::vector<std::string> args;
  int mode, colour;
};

std::string name_of(const OptionCase& c) {
  std::string name = c.kind == DisplayKind::kColour       ? "ColourTerminal"
                     : c.kind == DisplayKind::kMonochrome ? "MonoTerminal"
                                                          : "NoTerminal";
  for (const auto& a : c.args) name += "_" + testing::case_name(a);
  return name;
}
void PrintTo(const OptionCase& c, std::ostream* os) { *os << name_of(c); }

class OptionTable : public ::testing::TestWithParam<OptionCase> {};

// The whole start path: display kind of the terminal, then the option table on top.
TEST_P(OptionTable, DisplayModeAndColourFlag) {
  const OptionCase& c = GetParam();
  platform::HeadlessConsole console(c.kind);
  ScopedContext scope(console);
  ctx().rt.arguments = c.args;
  VOXRAN_INIT();
  RUN_MODULES("", "");
  EXPECT_EQ(ctx().rt.display_mode, c.mode);
  EXPECT_EQ(ctx().rt.colour_flag, c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, OptionTable,
    ::testing::Values(OptionCase{DisplayKind::kColour, {}, 2, 1},
                      OptionCase{DisplayKind::kMonochrome, {}, 1, 0},
                      OptionCase{DisplayKind::kNotATerminal, {}, 0, 1},
                      OptionCase{DisplayKind::kColour, {"MONO", "CO80"}, 2, 1},
                      OptionCase{DisplayKind::kColour, {"CO80", "mono"}, 2, 0},
                      OptionCase{DisplayKind::kColour, {"/bw80"}, 1, 0},
                      OptionCase{DisplayKind::kColour, {"MO80"}, 1, 0},
                      OptionCase{DisplayKind::kColour, {"ansi"}, 0, 1},
                      OptionCase{DisplayKind::kColour, {"/WIN"}, 0, 0},
                      OptionCase{DisplayKind::kMonochrome, {"/COLOR"}, 1, 1},
                      OptionCase{DisplayKind::kNotATerminal, {"CO80"}, 2, 1},
                      OptionCase{DisplayKind::kColour, {"CO80X", "-MONO", "DIAG"}, 2, 1}),
    [](const auto& case_info) { return name_of(case_info.param); });

TEST(Startup, TodayTextPadsWithBlanks) {
  EXPECT_EQ(today_text({1, 1, 2000}), " 1. 1.00");
  EXPECT_EQ(today_text({5, 3, 2026}), " 5. 3.26");
  EXPECT_EQ(today_text({24, 12, 1999}), "24.12.99");
}

TEST(Startup, BannerPadsTheNameToNine) {
  EXPECT_EQ(banner("WINDOWS"), "WINDOWS  Version 2.20 vom 04.07.93");
  EXPECT_EQ(banner("VOXRAN"), "VOXRAN   Version 2.20 vom 04.07.93");
}

class ProgramName : public testing::RuntimeTest {};

TEST_F(ProgramName, TakenFromTheLastNameOption) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
  };
  const Case cases[] = {
      {{}, "VOXRAN"},
      {{"/name:test"}, "TEST"},
      {{"/NAME:"}, "VOXRAN"},
      {{"/NAME:eins", "/name:zwei"}, "ZWEI"},
      {{"/NAME:" + std::string(70, 'a')}, std::string(60, 'A')},
  };
  for (const auto& c : cases) {
    start(c.args);
    EXPECT_EQ(ctx().rt.program_name, c.name);
  }
}

TEST_F(ProgramName, NamesTheColourFileFoundInAnyCase) {
  testing::TempDir dir;
  DEFINE_ROLE(1, "Grund", 14, 3, 14, 3, 7, 0);
  testing::TempDir::write("test.vid", std::string(kColourFileHeader) + encode_roles());
  start({"/name:test"});
  EXPECT_EQ(ctx().rt.roles[1].colour_bg, 3);
  EXPECT_EQ(cell_attr(10, 10), 14 + 16 * 3);  // the screen is cleared in role 1
}

// Runs a program body the way main does, over a headless console.
int run(platform::HeadlessConsole& console, std::vector<std::string> args,
        const std::function<void()>& body) {
  return run_with_console(console, std::move(args), body);
}

void start_runtime() {
  VOXRAN_INIT();
  WINDOWS_INIT();
  RUN_MODULES("", "");
}

TEST(ProgramEndTest, WithoutATerminalTheWindowsCheckRefusesAndEndsWithZero) {
  platform::HeadlessConsole console(DisplayKind::kNotATerminal);
  console.end_input();
  bool reached_body = false;
  const int code = run(console, {}, [&] {
    start_runtime();
    reached_body = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(reached_body);
  const std::string& out = console.stdout_text();
  EXPECT_NE(out.find(std::string("Programm benötigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!\r\n"
                                 "Bildschirmsteuerung über ANSI.SYS nicht möglich\r\n"_cp)),
            std::string::npos);
  EXPECT_TRUE(console.restored());
}

TEST(ProgramEndTest, TheOptionWinRefusesOnATerminalAfterAKey) {
  platform::HeadlessConsole console(DisplayKind::kColour);
  console.type({"x"});
  EXPECT_EQ(run(console, {"WIN"}, start_runtime), 1) << "a refusal is a failure";
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_NE(console.stdout_text().find("ANSI.SYS"), std::string::npos);
}

TEST(ProgramEndTest, NormalEndRestoresTheScreen) {
  platform::HeadlessConsole console;
  const int code = run(console, {}, [] {
    start_runtime();
    WRITE_AT(3, 3, "Text");
    HALT(0);
  });
  EXPECT_EQ(code, 0);
  const auto& img = console.presented();
  for (int i = 0; i < platform::kCells; ++i) {
    ASSERT_EQ(img[2 * i], ' ') << i;
    ASSERT_EQ(img[2 * i + 1], 7) << i;
  }
  EXPECT_TRUE(console.restored());
}

TEST(ProgramEndTest, ExitHandlersRunNewestFirstAndSeeTheCode) {
  platform::HeadlessConsole console;
  std::vector<std::string> calls;
  const int code = run(console, {}, [&] {
    install_exit_handler([&](int& c, auto&) { calls.push_back("first " + std::to_string(c)); });
    install_exit_handler([&](int& c, auto&) { calls.push_back("second " + std::to_string(c)); });
    HALT(3);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"second 3", "first 3"}));
}

TEST(ProgramEndTest, EndOfInputEndsInOrder) {
  platform::HeadlessConsole console;
  console.end_input();
  bool handler_ran = false;
  const int code = run(console, {}, [&] {
    start_runtime();
    install_exit_handler([&](int&, auto&) { handler_ran = true; });
    READ_KEY();
    ADD_FAILURE() << "READ_KEY returned after the end of input";
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(handler_ran);
}

TEST(FatalErrorScreen, ShowsNumberLocationAndExplanationUntilEsc) {
  platform::HeadlessConsole console;
  console.type({"x", "\x1b"});
  int line = 0;
  const int code = run(console, {}, [&] {
    start_runtime();
    line = __LINE__ + 1;
    RUN_ERROR(157);
  });
  EXPECT_EQ(code, 1);  // a failure, but no second error report after the screen
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_FALSE(console.images_at_waits().empty());
  const auto& img = console.images_at_waits().back();
  auto text = [&](int row) {
    std::string t;
    for (int c = 0; c < 80; ++c) t += static_cast<char>(img[2 * (row * 80 + c)]);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(text(0), "Programmabbruch durch Fehler.");
  EXPECT_EQ(text(1), "Fehlernummer : 157");
  EXPECT_EQ(text(2), "Fehleradresse: 1:" + std::to_string(line));
  EXPECT_EQ(text(3), std::string("Erklärung    : Störung beim Festplattenzugriff."_cp));
  EXPECT_EQ(text(4), std::string("Bitte [ESC] drücken"_cp));
  EXPECT_EQ(img[1], 15);  // white on black, without any reduction
}

TEST(FatalErrorScreen, ExplanationsByNumber) {
  const std::pair<int, std::string_view> cases[] = {
      {2, "Keine Klartextfehlermeldung."},
      {4, "Zu viele Dateien (in CONFIG.SYS wird FILES=20 benötigt)."_cp},
      {5, "Dateizugriff gesperrt (Mehrplatzbetrieb nicht zulässig)."_cp},
      {100, "Lesefehler auf Festplatte."},
      {101, "Schreibfehler auf Festplatte."},
      {150, "Festplatte darf nicht Schreibgeschützt sein."_cp},
      {152, "Festplatte nicht betriebsbereit."},
      {154, "Schreibfehler auf Festplatte."},
      {158, "Störung beim Festplattenzugriff."_cp},
      {202, "Nicht genug Speicher frei. Stack overflow error."},
      {203, "Nicht genug Speicher frei. Heap overflow error."},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(error_explanation(n), text) << n;
}

TEST(FatalErrorScreen, ErrnoMapsToDosNumbers) {
  EXPECT_EQ(dos_error_number(ENOENT, false), 2);
  EXPECT_EQ(dos_error_number(EMFILE, false), 4);
  EXPECT_EQ(dos_error_number(ENFILE, true), 4);
  EXPECT_EQ(dos_error_number(EACCES, true), 5);
  EXPECT_EQ(dos_error_number(EPERM, false), 5);
  EXPECT_EQ(dos_error_number(EIO, false), 100);
  EXPECT_EQ(dos_error_number(EIO, true), 101);
  EXPECT_EQ(dos_error_number(ENOSPC, true), 101);
  EXPECT_EQ(dos_error_number(EROFS, true), 150);
  EXPECT_EQ(dos_error_number(ENOMEM, false), 203);
}

TEST(Diagnostics, ListsModulesAndWaitsForAKey) {
  platform::HeadlessConsole console;
  console.type({"x"});
  run(console, {"/diag"}, [] {
    VOXRAN_INIT();
    WINDOWS_INIT();
    USE_MODUL(no_start_procedure, banner("NET_IO"));
    RUN_MODULES("", "Titel");
    EXPECT_TRUE(ctx().rt.started);
  });
  EXPECT_EQ(console.stdout_text(),
            "USE MODUL:VOXRAN   Version 2.20 vom 04.07.93\r\n"
            "USE MODUL:WINDOWS  Version 2.20 vom 04.07.93\r\n"
            "USE MODUL:NET_IO   Version 2.20 vom 04.07.93\r\n"
            "\r\nTitel\r\n");
}

TEST(Diagnostics, EscAtTheListingEndsTheProgram) {
  platform::HeadlessConsole console;
  console.type({"\x1b"});
  bool went_on = false;
  EXPECT_EQ(run(console, {"/DIAG"}, [&] {
              start_runtime();
              went_on = true;
            }),
            0);
  EXPECT_FALSE(went_on);
}

TEST(Diagnostics, WithoutTheSlashDiagIsIgnored) {
  platform::HeadlessConsole console;
  run(console, {"DIAG"}, [] {
    VOXRAN_INIT();
    EXPECT_FALSE(ctx().rt.diagnostic_mode);
  });
  EXPECT_EQ(console.stdout_text(), "");
}

TEST(Diagnostics, AltF10DumpsTheScreenAndReadingGoesOn) {
  testing::TempDir dir;
  platform::HeadlessConsole console;
  console.type({"x", key::extended(key::kAltF10), key::extended(key::kAltF10), "a"});
  std::string got;
  std::string image;
  run(console, {"/DIAG"}, [&] {
    start_runtime();
    WRITE_AT(0, 0, "Bild");
    image.assign(reinterpret_cast<const char*>(ctx().rt.image.data()), platform::kImageBytes);
    got = READ_KEY();
  });
  EXPECT_EQ(got, "a");
  EXPECT_EQ(testing::TempDir::read("HC1.C80"), image);
  EXPECT_EQ(testing::TempDir::read("HC2.C80").size(), 4000u);
}

TEST(Diagnostics, AltF10IsAnOrdinaryKeyOutsideDiagnosticMode) {
  testing::TempDir dir;
  platform::HeadlessConsole console;
  console.type({key::extended(key::kAltF10)});
  std::string got;
  run(console, {}, [&] {
    start_runtime();
    got = READ_KEY();
  });
  EXPECT_EQ(got, key::extended(key::kAltF10));
  EXPECT_FALSE(std::filesystem::exists("HC1.C80"));
}

TEST(Diagnostics, PollReturnsEmptyAfterADump) {
  testing::TempDir dir;
  platform::HeadlessConsole console;
  console.type({"x", key::extended(key::kAltF10)});
  std::string got = "unset";
  run(console, {"/DIAG"}, [&] {
    start_runtime();
    got = POLL_KEY();
    EXPECT_EQ(POLL_KEY(), "");  // nothing waiting
  });
  EXPECT_EQ(got, "");
  EXPECT_TRUE(std::filesystem::exists("HC1.C80"));
}

}  // namespace
}  // namespace runtime
