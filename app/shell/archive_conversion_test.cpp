// An invoice archive of the record format before the time of supply and the order number:
// the program converts it when it opens it, keeps every record, and a kill at any moment
// of the conversion leaves the old file or the new one, whole.
#include "app/shell/archive_conversion.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "recfiles/recfiles_testing.h"
#include "runtime/text.h"

namespace app {
namespace {

using testing::file_bytes;

constexpr const char* kArchive = "2_RNG.DAT";
constexpr std::int32_t kCapacity = 100;  // a file that has grown once

// The variables and fields of the older archive.
constexpr const char* kOldFields =
    "re_nr,re_adr,re_s,re_datum,re_sel,re_nr,re_rabatt,re_kuid,re_kommentar,re_mwstyp,re_text,"
    "re_abschlag";
const std::vector<std::pair<std::string, int>> kOldValues = {
    {"re_nr", 1},      {"re_adr", 6},    {"re_s", 100},     {"re_datum", 1},
    {"re_sel", 3},     {"re_rabatt", 1}, {"re_kuid", 1},    {"re_kommentar", 1},
    {"re_mwstyp", 1},  {"re_text", 5},   {"re_abschlag", 1}};

std::vector<std::string> record_values() {
  std::vector<std::string> v;
  for (const auto& [name, count] : kOldValues)
    for (int k = 1; k <= count; ++k) v.push_back(name + "[" + std::to_string(k) + "]=" + vars::V_GET(name, k));
  return v;
}

// The older program's archive with `count` invoices, each value telling its record apart.
std::map<std::string, std::vector<std::string>> write_older_archive(int count) {
  std::map<std::string, std::vector<std::string>> records;
  recfiles::testing::OtherProgram program;
  vars::V_DEFLIST("re_adr|S40[6],re_s|S80[100],re_datum|T3],re_sel|N2[3]");
  vars::V_DEFLIST("re_nr|S8],re_rabatt|S4],re_kuid|N4],re_kommentar|S40]");
  vars::V_DEFLIST("re_mwstyp|N2]");
  vars::V_DEFLIST("re_abschlag|D4],re_text|S64[5]");
  recfiles::XSAM x;
  x.INIT("re_nr", recfiles::testing::field_list(kOldFields), kArchive, "KORV+ Rechnungen", kCapacity, true);
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), 0);
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    x.CLEARVARS();
    vars::V_SET("re_nr", 1, "R-" + n);
    for (int k = 1; k <= 6; ++k) vars::V_SET("re_adr", k, "Kunde " + n + " Zeile " + std::to_string(k));
    vars::V_SET("re_s", 1, "A" + n + "     2     Stk  Teil " + n);
    vars::V_SET("re_s", 100, "letzte Zeile " + n);
    vars::V_SET("re_datum", 1, "0" + std::to_string(1 + i % 9) + ".12.26");
    for (int k = 1; k <= 3; ++k) vars::V_SET("re_sel", k, std::to_string(k + i % 5));
    vars::V_SET("re_rabatt", 1, std::to_string(i % 10));
    vars::V_SET("re_kuid", 1, std::to_string(100 + i));
    vars::V_SET("re_kommentar", 1, "Kommentar " + n);
    vars::V_SET("re_mwstyp", 1, "11");
    for (int k = 1; k <= 5; ++k) vars::V_SET("re_text", k, "Text " + std::to_string(k) + " von " + n);
    vars::V_SET("re_abschlag", 1, std::to_string(i) + ".50");
    x.ADDREC();
    EXPECT_EQ(x.error_code(), 0);
    records[runtime::TRIM(vars::V_GET("re_nr", 1))] = record_values();
  }
  x.CLOSE();
  EXPECT_EQ(x.error_code(), 0);
  return records;
}

// The converted archive as the program opens it: every record by number, and whether the
// new fields are blank in all.
struct Opened {
  std::map<std::string, std::vector<std::string>> records;
  bool new_fields_blank = true;
  int field_count = 0;
  std::int32_t capacity = 0;
};
Opened open_archive() {
  testing::OtherRun run;
  Opened o;
  EXPECT_TRUE(SETUP_DATA_FILES());
  recfiles::XSAM& a = xsam_file(kInvoiceFile);
  o.field_count = a.field_count();
  o.capacity = a.capacity();
  for (a.FIRST(1); a.error_code() == 0; a.PLUS()) {
    o.records[runtime::TRIM(vars::V_GET("re_nr", 1))] = record_values();
    if (!runtime::TRIM(vars::V_GET("re_leistung", 1)).empty() ||
        !runtime::TRIM(vars::V_GET("re_bestellnr", 1)).empty())
      o.new_fields_blank = false;
  }
  CLOSE_DATA_FILES();
  return o;
}

// A console that notes the title row of every presented screen.
class TitleWatchingConsole : public platform::HeadlessConsole {
 public:
  void present(const std::uint8_t* image) override {
    std::string row;
    for (int c = 0; c < 80; ++c) row.push_back(static_cast<char>(image[2 * (4 * 80 + c)]));
    titles.push_back(row);
    HeadlessConsole::present(image);
  }
  std::vector<std::string> titles;
};

class ArchiveConversionTest : public testing::AppTest {};

TEST_F(ArchiveConversionTest, AnOlderArchiveOpensWithEveryRecordAndTheNewFieldsBlank) {
  const auto before = write_older_archive(60);
  {
    TitleWatchingConsole watching;
    runtime::ScopedContext watched(watching);
    testing::start_toolkit();
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
    bool named = false;
    for (const std::string& t : watching.titles)
      if (t.find("UMSTELLEN Datei 2_RNG.DAT:") != std::string::npos) named = true;
    EXPECT_TRUE(named) << "a box names the file while it is converted";
  }
  const Opened after = open_archive();
  EXPECT_EQ(after.field_count, 14);
  EXPECT_EQ(after.capacity, kCapacity);
  EXPECT_EQ(after.records, before);
  EXPECT_TRUE(after.new_fields_blank);
  EXPECT_FALSE(std::filesystem::exists(temporary_archive_name(kArchive)));
  // Today's archive is not converted again: its bytes stay as they are.
  const std::string converted = file_bytes(kArchive);
  open_archive();
  EXPECT_EQ(file_bytes(kArchive), converted);
}

// The child converts the archive as the program's start does; the parent kills it.
[[noreturn]] void convert_in_child(int ready_fd) {
  int code = 0;
  try {
    testing::OtherRun run;
    char ready = 'r';
    if (write(ready_fd, &ready, 1) != 1) _exit(4);
    if (!SETUP_DATA_FILES()) _exit(5);
    CLOSE_DATA_FILES();
  } catch (...) {
    code = 6;
  }
  _exit(code);
}

TEST_F(ArchiveConversionTest, KillsDuringTheConversionLeaveTheOldOrTheNewFileWhole) {
  const auto before = write_older_archive(60);
  const std::string old_bytes = file_bytes(kArchive);
  auto put_old_archive = [&old_bytes] {
    std::filesystem::remove(temporary_archive_name(kArchive));
    std::ofstream(kArchive, std::ios::binary | std::ios::trunc) << old_bytes;
  };
  // The other data files made once; then how long a start with the conversion takes here,
  // so that the kills spread over it.
  open_archive();
  put_old_archive();
  const auto started = std::chrono::steady_clock::now();
  open_archive();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);

  std::mt19937 rng(20270102);
  int old_kept = 0, converted = 0;
  for (int kill_number = 1; kill_number <= 50; ++kill_number) {
    SCOPED_TRACE("kill " + std::to_string(kill_number));
    put_old_archive();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      convert_in_child(ready[1]);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // The conversion's time varies with the machine's load: the first kill comes at once and
    // the last one only after the conversion ended on its own, so both outcomes occur.
    int status = 0;
    if (kill_number == 50) {
      waitpid(pid, &status, 0);
    } else {
      if (kill_number > 1)
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, took.count() * 5 / 4)(rng)));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (!WIFSIGNALED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    if (file_bytes(kArchive) == old_bytes)
      ++old_kept;
    else
      ++converted;
    // Either way the next start opens the archive with every record.
    const Opened after = open_archive();
    ASSERT_EQ(after.field_count, 14);
    ASSERT_EQ(after.records, before);
    ASSERT_TRUE(after.new_fields_blank);
    EXPECT_FALSE(std::filesystem::exists(temporary_archive_name(kArchive)));
  }
  RecordProperty("kills_before_the_rename", old_kept);
  RecordProperty("kills_after_it", converted);
  // The kills fell both before and after the new file took the name.
  EXPECT_GT(old_kept, 0);
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace app
