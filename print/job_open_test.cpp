#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cups_printer_testing.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "print/print_testing.h"
#include "runtime/keys.h"

namespace print {
namespace {

using testing::PrintTest;
using testing::waited_row;
using Image = std::vector<std::uint8_t>;

bool shows(const Image& image, std::string_view text) {
  for (int r = 0; r < 25; ++r)
    if (waited_row(image, r).find(text) != std::string::npos) return true;
  return false;
}

class JobOpenTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    log = use_test_port();
    devices = record_devices(log);
  }
  static void set_job(int j, std::array<std::uint8_t, 6> channels) {
    state().jobs[static_cast<std::size_t>(j)].channels = channels;
  }
  std::shared_ptr<TestPortLog> log;
  std::shared_ptr<std::vector<std::string>> devices;
};

TEST_F(JobOpenTest, SingleChannelOpensWithoutAsking) {
  set_job(7, {3, 0, 0, 0, 0, 0});
  state().jobs[7].paper = "Formular";
  // No key is queued: any dialog would fail the test.
  EXPECT_EQ(DR_JOB_OEFFNEN(7), 0);
  EXPECT_EQ(*devices, std::vector<std::string>{"LPT3"});
  EXPECT_EQ(state().current_job.paper, "Formular");
  EXPECT_EQ(state().current_job.channels[0], 3);
  DR_SCHLIESSEN();

  // A job without any channel prints on channel 0, whose empty device is LPT1; k6 alone is
  // never offered.
  set_job(8, {0, 0, 0, 0, 0, 4});
  EXPECT_EQ(DR_JOB_OEFFNEN(8), 0);
  EXPECT_EQ(devices->back(), "LPT1");
}

TEST_F(JobOpenTest, TwoChannelsArePickedFromAList) {
  set_job(9, {1, 4, 0, 0, 0, 0});
  console.type({runtime::key::extended(runtime::key::kDown), "\r"});
  EXPECT_EQ(DR_JOB_OEFFNEN(9), 0);
  EXPECT_EQ(*devices, std::vector<std::string>{"NUL"});
  ASSERT_EQ(console.images_at_waits().size(), 2u);
  const Image& list = console.images_at_waits().front();
  EXPECT_TRUE(shows(list, "Druckerkanal wählen:"_cp));
  EXPECT_EQ(waited_row(list, 9, 29, 14), " Standard LPT1");
  EXPECT_EQ(waited_row(list, 10, 29, 11), " Nulldevice");
  // The list is cleared before printing starts.
  EXPECT_EQ(runtime::row_text(9), std::string(80, ' '));
}

TEST_F(JobOpenTest, EscAtTheListReturns27AndShowsNothing) {
  set_job(9, {1, 4, 0, 0, 0, 0});
  console.type({"\x1b"});
  EXPECT_EQ(DR_JOB_OEFFNEN(9), 27);
  EXPECT_TRUE(devices->empty());
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(console.images_at_waits().size(), 1u);  // no message box waited for a key
  EXPECT_EQ(DR_FEHLER(), 0);
}

TEST_F(JobOpenTest, AGapInTheChannelsIsOfferedAsChannelZero) {
  set_job(11, {2, 0, 5, 0, 0, 0});
  const std::string down = runtime::key::extended(runtime::key::kDown);
  console.type({down, "\r"});
  EXPECT_EQ(DR_JOB_OEFFNEN(11), 0);
  const Image& list = console.images_at_waits().front();
  EXPECT_EQ(waited_row(list, 8, 29, 14), " Standard LPT2");
  EXPECT_EQ(waited_row(list, 9, 29, 26), std::string(26, ' '));
  EXPECT_EQ(waited_row(list, 10, 29, 8), " Spooler");
  EXPECT_EQ(waited_row(list, 11, 29, 26), std::string(26, ' '));  // no fourth line
  // Channel 0 has an empty device: LPT1.
  EXPECT_EQ(*devices, std::vector<std::string>{"LPT1"});

  DR_SCHLIESSEN();
  console.type({down, down, "\r"});
  EXPECT_EQ(DR_JOB_OEFFNEN(11), 0);
  EXPECT_EQ(devices->back(), "SPOOLER.SPL");
}

// A printer that cannot be reached gets a box of its own: which channel and device, and
// where to change them. Every other failure names its cause in the common box.
TEST_F(JobOpenTest, FailedOpenShowsWhyAndWaitsForAKey) {
  state().port_factory = nullptr;  // the real ports, with no print scheduler to reach
  platform::testing::DeadSocket nobody(false);
  platform::testing::ScopedEnv server("CUPS_SERVER", nobody.path().c_str());
  const std::string_view common = "Fehler beim Öffnen des Druckkanals:"_cp;
  const struct {
    const char* label;
    Channel channel;
    std::vector<std::string> keys;
    std::int16_t status;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"driver", Channel{"Kanal", "FEHLT.DTD", "NUL"}, {" "}, -5,
       {common, "Druckertreiber fehlt oder fehlerhaft"}},
      {"printer", Channel{"Kanal", "", " lpt1: "}, {" "}, -4,
       {"Druckkanal 6 (Kanal):", "Gerät LPT1 kann nicht geöffnet werden."_cp,
        "Zu ändern in setup, Tabelle Druckkanäle."_cp}},
      {"unnamed printer", Channel{"", "", "LPT2"}, {" "}, -4,
       {"Druckkanal 6:", "Gerät LPT2 kann nicht geöffnet werden."_cp}},
      {"file", Channel{"Kanal", "", "KEIN/ORDNER.TXT"}, {" "}, -2,
       {common, "Datei KEIN/ORDNER.TXT kann nicht geöffnet werden"_cp}},
      {"file that is a link", Channel{"Kanal", "", "rech.txt"}, {" "}, -2,
       {common, "Datei RECH.TXT kann nicht geöffnet werden"_cp}},
      {"start prompt", Channel{"Kanal", "", "NUL", false, false, true}, {"\x1b", " "}, 27,
       {common, "Druckkanal nicht geöffnet"_cp}},
  };
  runtime::testing::TempDir::write("ziel.txt", "bleibt");
  std::filesystem::create_symlink("ziel.txt", "RECH.TXT");
  for (const auto& c : cases) {
    state().channels[6] = c.channel;
    set_job(12, {6, 0, 0, 0, 0, 0});
    for (const auto& k : c.keys) console.type_key(k);
    const std::size_t waits = console.images_at_waits().size();
    EXPECT_EQ(DR_JOB_OEFFNEN(12), c.status) << c.label;
    EXPECT_EQ(console.keys_left(), 0u) << c.label;
    ASSERT_EQ(console.images_at_waits().size(), waits + c.keys.size()) << c.label;
    const Image& box = console.images_at_waits().back();
    EXPECT_TRUE(shows(box, "Druckertreiber:")) << c.label;
    for (std::string_view line : c.lines) EXPECT_TRUE(shows(box, line)) << c.label << ": " << line;
    EXPECT_EQ(shows(box, common), c.status != -4) << c.label;
    EXPECT_TRUE(shows(box, "Bitte Taste drücken!"_cp)) << c.label;
    EXPECT_EQ(runtime::row_text(12), std::string(80, ' ')) << c.label;
    EXPECT_NE(DR_FEHLER(), 0) << c.label;
    EXPECT_FALSE(printed_to_end()) << c.label;
  }
  EXPECT_EQ(runtime::testing::TempDir::read("ziel.txt"), "bleibt");
}

}  // namespace
}  // namespace print
