// Crash safety with real processes: a child changes a file at random and logs every
// operation after it returns; the parent kills it with SIGKILL at a random moment, opens
// the file again (reorganising it where needed) and checks it against the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/seed_testing.h"
#include "recfiles/file_check_testing.h"
#include "recfiles/recfiles_testing.h"
#include "tests/support/text_columns.h"

namespace recfiles {
namespace {

constexpr const char* kFile = "CRASH.DAT";
constexpr const char* kLog = "CRASH.LOG";
constexpr std::int32_t kCapacity = 1000;
constexpr int kKills = 40;
constexpr std::size_t kEntry = 128;  // log entries never straddle a page: no torn entry

// The stored values of one record: c_grp (S4), c_val (S40), c_num (N6).
struct Values {
  std::string grp, val, num;
  bool operator==(const Values&) const = default;
};
using Model = std::map<std::string, Values>;  // by c_id (S10)

using test_text::pad;

void declare() { vars::V_DEFLIST("c_id|S10],c_grp|S4],c_val|S40],c_num|N6]"); }

void set_values(const std::string& id, const Values& v) {
  vars::V_SET("c_id", 1, id);
  vars::V_SET("c_grp", 1, v.grp);
  vars::V_SET("c_val", 1, v.val);
  vars::V_SET("c_num", 1, v.num);
}

Values from_record(const std::string& rec) {
  // Keys c_id, c_grp, then the fields c_id, c_grp, c_val, c_num.
  return {rec.substr(24, 4), rec.substr(28, 40), rec.substr(68, 6)};
}

// One log entry: "B op old new grp val num" before an operation, "E code" after it.
struct Entry {
  char kind = 0, op = 0;
  std::string old_id, new_id;
  Values values;
  int code = 0;
};

void write_entry(int fd, const std::string& text) {
  std::string e = pad(text, kEntry - 1) + "\n";
  if (write(fd, e.data(), e.size()) != static_cast<ssize_t>(e.size())) _exit(5);
}

std::vector<Entry> read_log() {
  const std::string log = testing::file_bytes(kLog);
  std::vector<Entry> entries;
  for (std::size_t at = 0; at + kEntry <= log.size(); at += kEntry) {
    const std::string e = log.substr(at, kEntry);
    Entry x;
    x.kind = e[0];
    if (x.kind == 'B') {
      x.op = e[2];
      x.old_id = e.substr(4, 10);
      x.new_id = e.substr(15, 10);
      x.values = {e.substr(26, 4), e.substr(31, 40), e.substr(72, 6)};
    } else {
      x.code = std::stoi(e.substr(2, 8));
    }
    entries.push_back(x);
  }
  return entries;
}

// The child file's progress: the start of a rebuild sends "g" on the pipe, so the parent
// knows that a start really rebuilt the file.
class RebuildSignallingProgress : public SilentProgress {
 public:
  explicit RebuildSignallingProgress(int fd) : fd_(fd) {}
  void reorganisation_part(int, std::string_view, std::int32_t) override {
    if (signalled_) return;
    signalled_ = true;
    const char g = 'g';
    if (write(fd_, &g, 1) != 1) _exit(8);
  }

 private:
  int fd_;
  bool signalled_ = false;
};

// The child: random changes until it is killed. It sends "r" on the pipe once the file is
// open.
[[noreturn]] void run_child(const Model& start, int iteration, bool keys_on_disk, int ready_fd) {
  int code = 0;
  try {
    platform::HeadlessConsole console;
    runtime::ScopedContext scope(console);
    testing::start_modules();
    declare();
    RebuildSignallingProgress progress(ready_fd);
    XSAM x;
    x.set_progress(progress);
    x.INIT_OPEN(kFile, false, keys_on_disk);
    if (x.error_code() != 0) _exit(3);
    const int log = ::open(kLog, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    char ready = 'r';
    if (log < 0 || write(ready_fd, &ready, 1) != 1) _exit(4);
    std::vector<std::string> ids;
    for (const auto& [id, v] : start) ids.push_back(id);
    std::mt19937 rng(static_cast<unsigned>(iteration) * 7919u + 17u);
    int next_id = iteration * 100000;
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto word = [&](std::size_t n) {
      std::string s;
      for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + pick(26)));
      return s;
    };
    auto fresh_values = [&] {
      return Values{pad("G" + std::to_string(pick(5)), 4), pad(word(1 + pick(39)), 40),
                    vars::VD_NORM(std::to_string(1 + pick(999998)), vars::V_DESC("c_num"))};
    };
    auto new_id = [&] { return pad("K" + std::to_string(next_id++), 10); };
    for (int step = 0; step < 1000000; ++step) {
      const std::size_t roll = pick(100);
      char op = 0;
      if (ids.size() < 50 || (roll < 35 && ids.size() < kCapacity - 50))
        op = 'A';
      else if (roll < 55)
        op = 'W';  // other fields only
      else if (roll < 70)
        op = 'K';  // the first key
      else if (roll < 80)
        op = 'G';  // the second key only
      else if (roll < 97)
        op = 'D';
      else
        op = 'F';
      std::string old_id = pad("", 10), id = pad("", 10);
      Values v{pad("", 4), pad("", 40), pad("", 6)};
      std::size_t which = 0;
      if (op != 'A' && op != 'F') {
        which = pick(ids.size());
        old_id = ids[which];
      }
      if (op == 'A' || op == 'K') id = new_id();
      if (op == 'A' || op == 'W' || op == 'K' || op == 'G') v = fresh_values();
      write_entry(log, std::string("B ") + op + " " + old_id + " " + id + " " + v.grp + " " + v.val + " " + v.num);
      if (op == 'A') {
        set_values(id, v);
        x.ADDREC();
      } else if (op == 'F') {
        x.FLUSH();
      } else {
        x.SUCHE(1, old_id);
        if (x.error_code() == 0 && op == 'D') {
          x.DELREC();
        } else if (x.error_code() == 0) {
          Values now{vars::V_GET("c_grp", 1), vars::V_GET("c_val", 1), vars::V_GET("c_num", 1)};
          if (op == 'W') v.grp = now.grp;
          set_values(op == 'K' ? id : old_id, v);
          x.REWRITE();
        }
      }
      write_entry(log, "E " + std::to_string(x.error_code()));
      if (x.error_code() != 0) _exit(6);
      if (op == 'A') ids.push_back(id);
      if (op == 'K') ids[which] = id;
      if (op == 'D') {
        ids[which] = ids.back();
        ids.pop_back();
      }
    }
  } catch (...) {
    code = 7;
  }
  _exit(code);
}

// The expected effect of a logged operation on the model.
void apply(Model& model, const Entry& b) {
  switch (b.op) {
    case 'A':
      model[b.new_id] = b.values;
      break;
    case 'W':
    case 'G': {
      Values v = b.values;
      if (b.op == 'W') v.grp = model.at(b.old_id).grp;
      model[b.old_id] = v;
      break;
    }
    case 'K':
      model.erase(b.old_id);
      model[b.new_id] = b.values;
      break;
    case 'D':
      model.erase(b.old_id);
      break;
    default:
      break;
  }
}

class CrashTest : public testing::RecfilesTest {};

TEST_F(CrashTest, NothingLoggedIsEverLostWhenTheProgramIsKilled) {
  declare();
  {
    XSAM x;
    x.INIT("c_id,c_grp", testing::field_list("c_id,c_grp,c_val,c_num"), kFile, "Absturz", kCapacity, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
  }
  Model model;
  std::mt19937_64 rng(platform::testing::test_seed("CRASH_SEED", 20260522));
  int in_flight_kills = 0, rebuilding_starts = 0, kills_during_a_rebuild = 0;
  std::int64_t logged = 0;
  for (int iteration = 1; iteration <= kKills; ++iteration) {
    const bool keys_on_disk = iteration % 3 != 0;
    // Now and then the child starts on a file that needs rebuilding, so that some kills
    // land in the middle of a reorganisation.
    if (iteration % 5 == 0) testing::patch_file(kFile, 3600, "N");
    std::remove(kLog);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      run_child(model, iteration, keys_on_disk, ready[1]);
    }
    close(ready[1]);
    const bool wait_ready = iteration % 4 != 1;
    std::string signals;
    char c = 0;
    while (wait_ready && signals.find('r') == std::string::npos) {
      ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child could not open the file";
      signals += c;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(ready[0], &c, 1) == 1) signals += c;  // the child is gone: up to the end
    close(ready[0]);
    if (signals.find('g') != std::string::npos) {
      ++rebuilding_starts;
      if (signals.find('r') == std::string::npos) ++kills_during_a_rebuild;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, exit code " << WEXITSTATUS(status);

    // What the log says happened.
    const std::vector<Entry> entries = read_log();
    Model expected = model;
    const Entry* pending = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ASSERT_EQ(entries[i].kind, 'B');
      if (i + 1 == entries.size()) {
        pending = &entries[i];
        break;
      }
      ASSERT_EQ(entries[i + 1].kind, 'E');
      ASSERT_EQ(entries[i + 1].code, 0);
      apply(expected, entries[i]);
      ++logged;
      ++i;
    }
    std::set<std::string> uncertain;
    if (pending) {
      ++in_flight_kills;
      uncertain = {pending->old_id, pending->new_id};
    }

    // The next open makes the file whole.
    {
      testing::OtherProgram verifier;
      XSAM x;
      x.INIT_OPEN(kFile, false, true);
      ASSERT_EQ(x.error_code(), 0) << "iteration " << iteration << ": " << x.error_source();
      x.CLOSE();
      ASSERT_EQ(x.error_code(), 0);
    }
    const testing::CheckedFile file = testing::check_file(testing::file_bytes(kFile));
    ASSERT_TRUE(file.consistent) << "iteration " << iteration << ": " << testing::problems_text(file);

    for (const auto& [id, v] : expected) {
      if (uncertain.count(id)) continue;
      const auto it = file.records.find(id);
      ASSERT_NE(it, file.records.end()) << "iteration " << iteration << ": lost " << id;
      ASSERT_EQ(from_record(it->second), v) << "iteration " << iteration << ": changed " << id;
    }
    int strays = 0;
    for (const auto& [id, rec] : file.records) {
      if (expected.count(id) || uncertain.count(id)) continue;
      // Only the record of an operation cut off in the middle may be half written.
      ++strays;
      ASSERT_TRUE(pending && (pending->op == 'A' || pending->op == 'K' || pending->op == 'D'))
          << "iteration " << iteration << ": a deleted or unknown record " << id;
    }
    ASSERT_LE(strays, 1);

    model.clear();
    for (const auto& [id, rec] : file.records) model[id] = from_record(rec);
  }
  RecordProperty("logged_operations", static_cast<int>(logged));
  RecordProperty("kills_during_an_operation", in_flight_kills);
  EXPECT_GT(logged, 100);
  EXPECT_GT(in_flight_kills, 0);
  RecordProperty("kills_during_a_rebuild", kills_during_a_rebuild);
  EXPECT_GT(rebuilding_starts, 0);
}

}  // namespace
}  // namespace recfiles
