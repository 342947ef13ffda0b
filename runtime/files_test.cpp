#include "runtime/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/testing.h"

namespace runtime {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TempDir::write("PRINTER.DTD", "12345");
    testing::TempDir::write("Epson.dtd", "123");
    testing::TempDir::write(".hidden.cfg", "1");
    std::filesystem::create_directory("ARCHIV");
  }
  testing::TempDir dir_;
};

TEST_F(FilesTest, ExistsForAnyEntryMatching) {
  struct Case {
    std::string_view name;
    bool exists;
  };
  const Case cases[] = {
      {"PRINTER.DTD", true}, {"printer.dtd", true}, {"*.DTD", true},  {"EPSON.???", true},
      {"*.TXT", false},      {"MISSING.DTD", false}, {"ARCHIV", true}, // directories count
      {"*.CFG", true},       // so do hidden files
      {"PRINTER", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FILE_EXISTS(c.name), c.exists) << c.name;
}

TEST_F(FilesTest, SizeOfTheFirstMatch) {
  EXPECT_EQ(FILE_SIZE("printer.DTD"), 5);
  EXPECT_EQ(FILE_SIZE("E*.DTD"), 3);
  EXPECT_EQ(FILE_SIZE("MISSING.DTD"), 0);
  EXPECT_EQ(FILE_SIZE("ARCHIV"), 0);
}

TEST_F(FilesTest, FindFileGivesTheNameWithoutPath) {
  std::filesystem::create_directory("Sub");
  testing::TempDir::write("Sub/Treiber.DTD", "x");
  struct Case {
    std::string_view pattern, found;
  };
  const Case cases[] = {
      {"epson.DTD", "Epson.dtd"}, {"P*.*", "PRINTER.DTD"}, {"sub/*.DTD", "Treiber.DTD"},
      {"*.XYZ", ""},              {"", ""},
  };
  for (const auto& c : cases) {
    std::string name(c.pattern);
    FIND_FILE(name);
    EXPECT_EQ(name, c.found) << c.pattern;
  }
}

TEST_F(FilesTest, ExactSpellingWinsOverAnotherCase) {
  testing::TempDir::write("printer.dtd", "1234567");
  EXPECT_EQ(FILE_SIZE("printer.dtd"), 7);
  EXPECT_EQ(FILE_SIZE("PRINTER.DTD"), 5);
  std::string name = "printer.dtd";
  FIND_FILE(name);
  EXPECT_EQ(name, "printer.dtd");
}

}  // namespace
}  // namespace runtime
