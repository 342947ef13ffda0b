#include "platform/dos_files.h"
#include "platform/file_stamp.h"
#include "platform/file_limit_testing.h"
#include "platform/temp_files.h"

#include <fcntl.h>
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

  EXPECT_EQ(write_whole_file("missing/X.DAT", "x"), 2);
}

TEST_F(DosFilesTest, WholeFileReplacedOrKeptAtEveryCut) {
  const std::string old_bytes = "old settings\r\n";
  const std::string new_bytes(3000, 'n');
  testing::expect_old_or_new_at_every_cut("SET.DAT", old_bytes, new_bytes, [&] {
    const int e = write_whole_file("SET.DAT", new_bytes);
    EXPECT_TRUE(e == 0 || e == 101) << e;  // a full disk is a write fault
    return e == 0;
  });
  // A first save that fails leaves no file at all.
  testing::expect_old_or_new_at_every_cut("FIRST.DAT", "", "abc", [] {
    return write_whole_file("FIRST.DAT", "abc") == 0;
  });
}

TEST_F(DosFilesTest, ASaveRemovesWhatCutOffSavesOfTheNameLeft) {
  // A process that is gone (the highest pid number is never in use) and this one.
  make(".SET.DAT.4194304-0.tmp", "cut");
  make(".SET.DAT." + std::to_string(getpid()) + "-3.tmp", "cut");
  // A save of another running process, another name, other files.
  make(".SET.DAT.1-0.tmp", "init saves");
  make(".OTHER.DAT.4194304-0.tmp", "cut");
  make(".SET.DAT.tmp", "not one of them");
  ASSERT_EQ(write_whole_file("SET.DAT", "new"), 0);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".OTHER.DAT.4194304-0.tmp", ".SET.DAT.1-0.tmp",
                                            ".SET.DAT.tmp", "SET.DAT"}));
}

TEST_F(DosFilesTest, WholeFileRefusesLinksAndKeepsPermissions) {
  // A link of the name is neither written through nor replaced.
  make("target", "target bytes");
  fs::create_symlink("target", "LINK.DAT");
  EXPECT_EQ(write_whole_file("LINK.DAT", "saved"), 5);
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(slurp("target"), "target bytes");

  make("MODE.DAT", "x");
  ASSERT_EQ(chmod("MODE.DAT", 0640), 0);
  ASSERT_EQ(write_whole_file("MODE.DAT", "y"), 0);
  struct stat st {};
  ASSERT_EQ(stat("MODE.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A mode asked for wins over the old file's.
  ASSERT_EQ(write_whole_file("MODE.DAT", "z", 0600u), 0);
  ASSERT_EQ(stat("MODE.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(slurp("MODE.DAT"), "z");

  // A copy reads the plain file itself with its mode, never through a link.
  std::string bytes;
  unsigned mode = 0;
  ASSERT_TRUE(read_plain_file_prefix("mode.dat", 100, bytes, mode));
  EXPECT_EQ(bytes, "z");
  EXPECT_EQ(mode, 0600u);
  EXPECT_FALSE(read_plain_file_prefix("LINK.DAT", 100, bytes, mode));
  EXPECT_EQ(bytes, "");

  // A name that cannot be replaced (a directory) fails and leaves nothing behind.
  fs::create_directory("ADIR");
  EXPECT_NE(write_whole_file("ADIR", "x"), 0);
  EXPECT_TRUE(fs::is_directory("ADIR"));
  EXPECT_EQ(names(find_entries("*.*")), (std::vector<std::string>{"ADIR", "LINK.DAT", "MODE.DAT", "target"}));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 4);
}

TEST_F(DosFilesTest, AppendAddsWholeLinesAndNeverWritesThroughALink) {
  ASSERT_EQ(append_line("JOURNAL.DAT", "eins\r\n"), 0);
  ASSERT_EQ(append_line("journal.dat", "zwei\r\n"), 0);
  EXPECT_EQ(slurp("JOURNAL.DAT"), "eins\r\nzwei\r\n");

  make("target", "not to be written");
  fs::create_symlink("target", "LINKED.DAT");
  EXPECT_EQ(append_line("LINKED.DAT", "line\r\n"), 5);
  EXPECT_EQ(slurp("target"), "not to be written");
  fs::create_directory("ADIR");
  EXPECT_EQ(append_line("ADIR", "line\r\n"), 5);

  // A line the disk takes only in part is taken back.
  {
    testing::FileSizeLimit limit(fs::file_size("JOURNAL.DAT") + 3);
    EXPECT_EQ(append_line("JOURNAL.DAT", "drei\r\n"), 101);
  }
  EXPECT_EQ(slurp("JOURNAL.DAT"), "eins\r\nzwei\r\n");
}

TEST_F(DosFilesTest, LeftoversOfSavesAndTemporariesOfGoneProcessesGo) {
  // 4194304 is never a process id in use; pid 1 always runs.
  const std::string self = std::to_string(getpid());
  const std::vector<std::string> gone = {".SET.DAT.4194304-0.tmp", ".2_STAM.DAT." + self + "-2.tmp",
                                         ".print-4194304-a1B2c3.ps", ".print-" + self + "-x9y8z7.pdf"};
  const std::vector<std::string> kept = {".SET.DAT.1-0.tmp", ".print-1-a1B2c3.ps", ".SET.DAT.tmp",
                                         ".print-abc.ps", "print-4194304-a1B2c3.ps", "SET.DAT"};
  for (const std::string& n : gone) make(n);
  for (const std::string& n : kept) make(n);
  fs::create_symlink("SET.DAT", ".print-4194304-linked.ps");  // a link goes, its target stays
  remove_stale_saves(".");
  remove_stale_temps(".", "print-");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(slurp("SET.DAT"), "x");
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
      {"EndMarkAtTheEndGoes", "a\r\nb\r\n\x1a", false, "a\r\nb\r\nnew\r\n", '\x1a'},
      {"CutLineBeforeTheEndMarkGoes", "a\nb\x1a", false, "a\nnew\r\n", '\x1a'},
      {"SecondEndMarkGoesAsACutLine", "a\n\x1a\x1a", false, "a\nnew\r\n", '\x1a'},
      {"MarkInsideALineIsText", "a\r\nb\x1a" "b\r\nc\r\n", false,
       "a\r\nb\x1a" "b\r\nc\r\nnew\r\n", '\x1a'},
      {"MarkStartingALineIsText", "a\r\n\x1a" "b\r\n", false, "a\r\n\x1a" "b\r\nnew\r\n",
       '\x1a'},
      {"MarkInsideTheCutLineGoesWithIt", "a\nb\x1a" "c", false, "a\nnew\r\n", '\x1a'},
      {"EndMarkFarIn", std::string(70000, 'x') + "\n\x1a", false,
       std::string(70000, 'x') + "\nnew\r\n", '\x1a'},
      {"OnlyTheEndMark", "\x1a", false, "new\r\n", '\x1a'},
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
  EXPECT_EQ(append_line("LINK.DAT", "x\n"), 5);
  EXPECT_EQ(slurp("TARGET"), "kept\n");
  fs::create_directory("DIR.DAT");
  EXPECT_NE(append_line("DIR.DAT", "x\n"), 0);
  EXPECT_EQ(append_line("missing/J.DAT", "x\n"), 2);
  EXPECT_EQ(append_line("NUL", "x\n"), 0);
  EXPECT_FALSE(fs::exists("NUL"));
}

// Gives a file a modification time, so that only the other parts of a stamp can tell two
// versions apart.
void set_file_time(const std::string& name, const timespec& t) {
  const timespec times[2] = {t, t};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}
timespec file_time(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(stat(name.c_str(), &st), 0);
  return st.st_mtim;
}

TEST_F(DosFilesTest, AMissingFileHasNoStampAndANameFindsItsFileInAnyCase) {
  EXPECT_FALSE(file_stamp("VOXRAN.DRK").has_value());
  make("voxran.drk", "abc");
  const auto stamp = file_stamp("VOXRAN.DRK");
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->size, 3u);
  EXPECT_EQ(file_stamp("voxran.drk"), stamp);
}

// Every way another program can leave a new version behind: a file of the same size put in
// place by a rename within the same clock tick, the same file rewritten to another length,
// and the same file rewritten in place with bytes of the same length.
TEST_F(DosFilesTest, EachKindOfReplacementChangesTheStampAndNothingElseDoes) {
  make("T.DRK", "12345");
  const timespec t = file_time("T.DRK");
  const auto first = file_stamp("T.DRK");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(file_stamp("T.DRK"), first) << "reading the stamp again without a change";

  make("T.NEW", "abcde");
  set_file_time("T.NEW", t);
  ASSERT_EQ(std::rename("T.NEW", "T.DRK"), 0);
  const auto renamed = file_stamp("T.DRK");
  EXPECT_NE(renamed, first) << "renamed over, same size and time";

  make("T.DRK", "abcdefgh");
  set_file_time("T.DRK", t);
  const auto longer = file_stamp("T.DRK");
  EXPECT_NE(longer, renamed) << "same file, other length";

  make("T.DRK", "ABCDEFGH");
  timespec later = t;
  later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
  if (later.tv_nsec == 0) ++later.tv_sec;
  set_file_time("T.DRK", later);
  EXPECT_NE(file_stamp("T.DRK"), longer) << "same file and length, later time";
}

}  // namespace
}  // namespace platform
