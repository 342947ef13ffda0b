#include "platform/dos_files.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh temporary directory as the current directory.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "dosfiles.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  static void make(const std::string& name, std::string_view bytes = "x") {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::string> names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path old_dir_, dir_;
};

TEST(NullDevice, AnyCaseWithColonOrExtension) {
  struct Case {
    std::string_view name;
    bool null;
  };
  const Case cases[] = {
      {"NUL", true},       {"nul", true},   {"Nul:", true},   {"NUL.TXT", true},
      {"sub/nul.dat", true}, {"NULL", false}, {"NU", false},  {"ANUL", false},
      {"", false},         {"NUL1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_null_device(c.name), c.null) << c.name;
}

TEST(Wildcards, DosStyleMatching) {
  struct Case {
    std::string_view pattern, name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "PRINTER.DTD", true},  {"*.*", "README", true},     {"*.DTD", "printer.dtd", true},
      {"*.DTD", "PRINTER.DT", false}, {"*.DTD", "PRINTER.DTDX", false},
      {"HC*.C80", "HC12.C80", true}, {"HC*.C80", "XHC1.C80", false},
      {"A?.TXT", "AB.TXT", true},    {"A?.TXT", "A.TXT", true},    {"A?.TXT", "ABC.TXT", false},
      {"?.*", "AB.TXT", false},           {"*.", "README", true},      {"*.", "READ.ME", false},
      {"*", "READ.ME", true},        {"*", "README", true},        {"HC*", "HC1.C80", true},
      {"README", "readme", true},    {"README", "README.TXT", false},
      {"A*Z.TXT", "ABC.TXT", true},  // what follows "*" in a part is ignored
      {"PRINTER.DTD", "Printer.Dtd", true}, {"PRINTER.DTD", "PRINTER.DTD.BAK", false},
      {"*.TXT", ".TXT", false},      // a leading dot starts no extension
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosFilesTest, NamesResolveIgnoringCase) {
  make("Data.TXT");
  fs::create_directory("Sub");
  make("Sub/File.dat");
  EXPECT_EQ(resolve_name("DATA.txt"), "Data.TXT");
  EXPECT_EQ(resolve_name("SUB/FILE.DAT"), "Sub/File.dat");
  EXPECT_EQ(resolve_name("sub/NEW.TXT"), "Sub/NEW.TXT");  // new names as written
  EXPECT_EQ(resolve_name("missing/X"), "missing/X");
  EXPECT_EQ(resolve_name(dir_.string() + "/data.txt"), dir_.string() + "/Data.TXT");
  EXPECT_EQ(resolve_name(""), "");
}

TEST_F(DosFilesTest, ExactSpellingWinsOverOtherCase) {
  make("a.txt", "lower");
  make("A.TXT", "upper");
  EXPECT_EQ(resolve_name("A.TXT"), "A.TXT");
  EXPECT_EQ(resolve_name("a.txt"), "a.txt");
}

TEST_F(DosFilesTest, FindEntriesListsSizeTimeAndKind) {
  make("ONE.DTD", "12345");
  make("two.dtd", "");
  make(".hidden.dtd");
  make("OTHER.TXT");
  fs::create_directory("DIR.DTD");
  utimbuf times{};
  times.modtime = 1700000000;
  times.actime = 1700000000;
  ASSERT_EQ(utime("ONE.DTD", &times), 0);

  const auto entries = find_entries("*.DTD");
  EXPECT_EQ(names(entries), (std::vector<std::string>{".hidden.dtd", "DIR.DTD", "ONE.DTD",
                                                      "two.dtd"}));
  for (const auto& e : entries) {
    if (e.name == "ONE.DTD") {
      EXPECT_EQ(e.size, 5u);
      EXPECT_EQ(e.modified, 1700000000);
      EXPECT_TRUE(e.regular);
      EXPECT_FALSE(e.hidden);
    } else if (e.name == "DIR.DTD") {
      EXPECT_TRUE(e.directory);
      EXPECT_FALSE(e.regular);
    } else if (e.name == ".hidden.dtd") {
      EXPECT_TRUE(e.hidden);
    }
  }
  EXPECT_EQ(names(find_entries("*")), (std::vector<std::string>{".hidden.dtd", "DIR.DTD",
                                                                "ONE.DTD", "OTHER.TXT",
                                                                "two.dtd"}));
}

TEST_F(DosFilesTest, FindEntriesInAnotherDirectory) {
  fs::create_directory("Drivers");
  make("Drivers/EPSON.DTD");
  make("LOCAL.DTD");
  EXPECT_EQ(names(find_entries("drivers/*.dtd")), std::vector<std::string>{"EPSON.DTD"});
  EXPECT_EQ(names(find_entries(dir_.string() + "/*.DTD")), std::vector<std::string>{"LOCAL.DTD"});
  EXPECT_TRUE(find_entries("nowhere/*.*").empty());
  EXPECT_TRUE(find_entries("").empty());
}

TEST_F(DosFilesTest, FindEntriesNeverListsDotAndDotDot) {
  for (const auto& e : find_entries("*.*")) {
    EXPECT_NE(e.name, ".");
    EXPECT_NE(e.name, "..");
  }
  EXPECT_TRUE(find_entries("*.*").empty());
}

TEST_F(DosFilesTest, FreeSpace) {
  EXPECT_TRUE(free_space("").has_value());
  EXPECT_TRUE(free_space(dir_.string()).has_value());
  EXPECT_FALSE(free_space("no-such-directory").has_value());
}

TEST_F(DosFilesTest, ReadFilePrefix) {
  make("Colours.VID", "0123456789");
  std::string out = "stale";
  ASSERT_TRUE(read_file_prefix("COLOURS.VID", 4, out));
  EXPECT_EQ(out, "0123");
  // A bound far beyond the file reads the whole file and allocates only what it needs.
  ASSERT_TRUE(read_file_prefix("colours.vid", SIZE_MAX / 2, out));
  EXPECT_EQ(out, "0123456789");
  ASSERT_TRUE(read_file_prefix("colours.vid", 0, out));
  EXPECT_EQ(out, "");

  const std::string big(200000, 'b');
  make("BIG.DAT", big);
  ASSERT_TRUE(read_file_prefix("BIG.DAT", 150001, out));
  EXPECT_EQ(out, big.substr(0, 150001));

  EXPECT_FALSE(read_file_prefix("MISSING.VID", 10, out));
  EXPECT_EQ(out, "");
  fs::create_directory("ADIR");
  EXPECT_FALSE(read_file_prefix("ADIR", 10, out));
  EXPECT_TRUE(read_file_prefix("NUL", 10, out));
  EXPECT_EQ(out, "");
}

TEST_F(DosFilesTest, WriteWholeFile) {
  EXPECT_EQ(write_whole_file("NEW.DAT", std::string_view("a\0b", 3)), 0);
  EXPECT_EQ(slurp("NEW.DAT"), std::string("a\0b", 3));

  // An existing file is overwritten under its own name, not created a second time.
  make("Old.Dat", "a long old content");
  EXPECT_EQ(write_whole_file("OLD.DAT", "new"), 0);
  EXPECT_EQ(slurp("Old.Dat"), "new");

  // The null device swallows the bytes and creates no file.
  EXPECT_EQ(write_whole_file("nul:", "ignored"), 0);
  EXPECT_EQ(write_whole_file("NUL.TXT", "ignored"), 0);
  EXPECT_EQ(names(find_entries("*.*")), (std::vector<std::string>{"NEW.DAT", "Old.Dat"}));

  EXPECT_EQ(write_whole_file("missing/X.DAT", "x"), ENOENT);
}

TEST_F(DosFilesTest, ReplaceWholeFileKeepsTheOldBytesWhenTheWriteFails) {
  make("Old.Dat", "old content");
  EXPECT_EQ(replace_whole_file("OLD.DAT", "new"), 0);
  EXPECT_EQ(slurp("Old.Dat"), "new");
  EXPECT_EQ(replace_whole_file("NEW.DAT", "x"), 0);
  EXPECT_EQ(slurp("NEW.DAT"), "x");

  // A disk that fills up after 64 bytes: the file keeps its old bytes and no new file stays
  // behind.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int e = replace_whole_file("OLD.DAT", std::string(200, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(e, EFBIG);
  EXPECT_EQ(slurp("Old.Dat"), "new");
  EXPECT_EQ(names(find_entries("*")), (std::vector<std::string>{"NEW.DAT", "Old.Dat"}));
}

TEST(LocalTime, BrokenDownInTheLocalZone) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const LocalTime winter = local_time(1700000000);  // 2023-11-14 22:13:20 UTC
  const LocalTime summer = local_time(1690000000);  // 2023-07-22 04:26:40 UTC
  if (old_tz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(winter.year, 2023);
  EXPECT_EQ(winter.month, 11);
  EXPECT_EQ(winter.day, 14);
  EXPECT_EQ(winter.hour, 23);
  EXPECT_EQ(winter.minute, 13);
  EXPECT_EQ(summer.month, 7);
  EXPECT_EQ(summer.day, 22);
  EXPECT_EQ(summer.hour, 6);
  EXPECT_EQ(summer.minute, 26);
}

struct AppendCase {
  const char* label;
  std::string before;  // "" with missing set: no file
  bool missing;
  std::string after;
  std::optional<char> end_mark = std::nullopt;
};

TEST_F(DosFilesTest, AppendLineCutsAnUnfinishedTailFirst) {
  const AppendCase cases[] = {
      {"MissingFileIsCreated", "", true, "new\r\n"},
      {"EmptyFile", "", false, "new\r\n"},
      {"CompleteLinesStay", "a\r\nb\n", false, "a\r\nb\nnew\r\n"},
      {"CutLineGoes", "a\r\nhalf a li", false, "a\r\nnew\r\n"},
      {"CutAfterCrGoes", "a\r\nb\r", false, "a\r\nnew\r\n"},
      {"OnlyACutLine", "no line end", false, "new\r\n"},
      {"CtrlZTailGoes", "a\r\n\x1a", false, "a\r\nnew\r\n"},
      {"LongCutTail", "a\n" + std::string(10000, 'x'), false, "a\nnew\r\n"},
      {"LinesAfterTheEndMarkGo", "a\r\n\x1a" "b\r\n", false, "a\r\nnew\r\n", '\x1a'},
      {"CutLineBeforeTheEndMarkGoes", "a\nb\x1a" "c\n", false, "a\nnew\r\n", '\x1a'},
      {"EndMarkFarIn", std::string(70000, 'x') + "\n\x1a", false,
       std::string(70000, 'x') + "\nnew\r\n", '\x1a'},
      {"WithoutMarkTheLinesAfterItStay", "a\n\x1a" "b\n", false, "a\n\x1a" "b\nnew\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove("J.DAT");
    if (!c.missing) make("J.DAT", c.before);
    EXPECT_EQ(append_line("J.DAT", "new\r\n", c.end_mark), 0);
    EXPECT_EQ(slurp("J.DAT"), c.after);
  }
}

TEST_F(DosFilesTest, AppendLineRefusesWhatIsNoPlainFile) {
  make("TARGET", "kept\n");
  fs::create_symlink("TARGET", "LINK.DAT");
  EXPECT_EQ(append_line("LINK.DAT", "x\n"), ELOOP);
  EXPECT_EQ(slurp("TARGET"), "kept\n");
  fs::create_directory("DIR.DAT");
  EXPECT_NE(append_line("DIR.DAT", "x\n"), 0);
  EXPECT_EQ(append_line("missing/J.DAT", "x\n"), ENOENT);
  EXPECT_EQ(append_line("NUL", "x\n"), 0);
  EXPECT_FALSE(fs::exists("NUL"));
}

}  // namespace
}  // namespace platform
