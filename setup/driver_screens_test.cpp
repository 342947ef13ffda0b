#include "setup/driver_screens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp437.h"
#include "print/print.h"
#include "setup/setup_state.h"
#include "runtime/files.h"
#include "setup/testing.h"

namespace setup {
namespace {

using namespace testing::keys;
using runtime::testing::TempDir;

class DriverScreensTest : public testing::SetupTest {
 protected:
  // Past the note into the driver menu, the given keys, then back out with 0.
  void run_menu(const std::vector<std::string>& keys) {
    type({kEnter});
    type(keys);
    type({"0"});
    driver_screens();
    EXPECT_EQ(console.keys_left(), 0u);
  }
  // The save step with a name typed over the field.
  std::vector<std::string> save_as(std::string_view name) {
    std::vector<std::string> k{"2", kCtrlY};
    for (char c : name) k.emplace_back(1, c);
    k.push_back(kEnter);
    return k;
  }
  static print::Driver& driver() { return print::state().driver; }
};

TEST_F(DriverScreensTest, TheNoteComesFirstAndEscReturnsAtOnce) {
  type({kEsc});
  driver_screens();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(shown(" Hinweis zur Verwendung von Druckertreibern:"));
  EXPECT_TRUE(shown(" - Sie Speichern den Treiber als DRUCKER.DTD. "));
  EXPECT_TRUE(shown("Druckertreiber bearbeiten:"));
  EXPECT_FALSE(shown("<1> Druckertreiber laden"));
}

TEST_F(DriverScreensTest, MenuListsTheSteps) {
  run_menu({});
  EXPECT_TRUE(shown("<1> Druckertreiber laden"));
  EXPECT_TRUE(shown(std::string("<0> Zurück"_cp)));
}

// Blanks inside the name are removed before the check; the file is the whole driver.
TEST_F(DriverScreensTest, SavesUnderTheCheckedNameWithDtd) {
  run_menu(save_as("MY FILE"));
  EXPECT_EQ(state().driver_name, "MYFILE");
  EXPECT_EQ(std::filesystem::file_size("MYFILE.DTD"), 5919u);
  EXPECT_TRUE(shown(" Name:>NONAME  .DTD< "));
  EXPECT_FALSE(shown("Ungültiger"));
}

TEST_F(DriverScreensTest, RefusedNamesShowTheInvalidNameBox) {
  for (std::string_view name : {"A.B.C", "A+B", ".DTD"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> k = save_as(name);
    k.push_back(kEnter);  // the box waits for a key
    run_menu(k);
    EXPECT_TRUE(shown(std::string("Ungültiger Dateiname!"_cp)));
    EXPECT_TRUE(shown("\"-\" bzw. \"_\" erlaubt."));
    EXPECT_EQ(state().driver_name, "NONAME");
  }
  EXPECT_FALSE(runtime::FILE_EXISTS("*.DTD"));
}

TEST_F(DriverScreensTest, EscOrAnEmptyNameSavesNothing) {
  run_menu({"2", kEsc});
  run_menu(save_as("   "));
  EXPECT_FALSE(runtime::FILE_EXISTS("*.*"));
  EXPECT_EQ(state().driver_name, "NONAME");
}

TEST_F(DriverScreensTest, AFailedWriteShowsTheSaveErrorBox) {
  std::filesystem::create_directory("BAD.DTD");
  std::vector<std::string> k = save_as("BAD");
  k.push_back(kEnter);
  run_menu(k);
  EXPECT_TRUE(shown("Fehler beim Speichern"));
  EXPECT_EQ(state().driver_name, "NONAME");
}

// A driver saved and loaded again has the same names, sequences and characters.
TEST_F(DriverScreensTest, SavedDriverLoadsAgainWithTheSameTables) {
  driver().sequences[27] = "\x1b@";
  driver().sequences[63] = std::string(16, '\xff');
  driver().characters[65] = "a";
  driver().characters[0] = std::string("\0\0", 2);
  driver().slot_names[60] = "Extra ";
  const print::Driver saved = driver();
  // Save, reset to the standard values, load the saved file back.
  std::vector<std::string> k = save_as("ROUND");
  k.insert(k.end(), {"5", "j", "1", kEnter});
  run_menu(k);
  EXPECT_EQ(state().driver_name, "ROUND");
  EXPECT_EQ(driver().slot_names, saved.slot_names);
  EXPECT_EQ(driver().sequences, saved.sequences);
  EXPECT_EQ(driver().characters, saved.characters);
  EXPECT_TRUE(shown("ROUND.DTD"));
}

TEST_F(DriverScreensTest, LoadTakesTheNameUpToTheDotAndEscKeepsEverything) {
  print::DR_TREIBER_SPEICHERN("hp2.dtd");
  run_menu({"1", kEsc});
  EXPECT_EQ(state().driver_name, "NONAME");
  run_menu({"1", kEnter});
  EXPECT_EQ(state().driver_name, "hp2");
}

TEST_F(DriverScreensTest, LoadWithoutDriverFilesShowsBothBoxes) {
  run_menu({"1", kEnter, kEnter});
  EXPECT_TRUE(shown("Keine Datei gefunden!"));
  EXPECT_TRUE(shown("Keine Druckertreiber"));
}

// A damaged file leaves EPSONLQ in force and the name NONAME.
TEST_F(DriverScreensTest, AFailedLoadShowsTheLoadErrorBox) {
  print::DR_TREIBER_SPEICHERN("GOOD.DTD");
  run_menu({"1", kEnter});
  ASSERT_EQ(state().driver_name, "GOOD");
  TempDir::write("BAD.DTD", "wuka VOXRAN Druckertreiber\x1a" "0.99 and then some");
  driver().sequences[2] = "changed";
  run_menu({"1", kEnter, kEnter});  // BAD.DTD sorts first
  EXPECT_TRUE(shown("Fehler beim Laden"));
  EXPECT_EQ(state().driver_name, "NONAME");
  EXPECT_EQ(driver().sequences[2], "\x1b@");
}

TEST_F(DriverScreensTest, StandardValuesAskFirstAndKeepTheName) {
  state().driver_name = "MEINER";
  driver().sequences[5] = "x";
  run_menu({"5", "n"});
  EXPECT_EQ(driver().sequences[5], "x");
  EXPECT_TRUE(shown("Druckertreiber MEINER"));
  EXPECT_TRUE(shown(std::string("auf Standardwerte löschen (J/N)?"_cp)));
  run_menu({"5", "J"});
  EXPECT_EQ(driver().sequences[5], "\x1bG");
  EXPECT_EQ(state().driver_name, "MEINER");
}

}  // namespace
}  // namespace setup
