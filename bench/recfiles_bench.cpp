// Record files side by side with SQLite, one run each, on the same keys and record size:
// the customer record (key of 10 characters, 557 bytes) in a file of 30000 slots.
//
//   fill            30000 ADDREC and a FLUSH      | INSERT in one transaction, indexed key
//   search          30000 SUCHE of random keys    | indexed SELECT of all columns
//   scan            FIRST, then PLUS to the end   | SELECT of all columns ORDER BY key
//   reorganisation  OPEN_IO of a file marked "N"  | read the file once, stable-sort its keys
//   creation        ERZEUGEN of the empty file    | write as many bytes in one pass, fsync
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "masks/masks.h"
#include "platform/headless_console.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/long_text.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace {

constexpr int kRecords = 30000;
constexpr const char* kFile = "BENCH.DAT";
constexpr const char* kDb = "bench.sqlite";

struct Column {
  const char* name;
  int size;
};
// The customer file's fields and sizes.
constexpr Column kColumns[] = {{"ku_such", 10}, {"ku_typ", 2},     {"ku_id", 4},
                               {"ku_adr", 240}, {"ku_tel", 80},    {"ku_umsatz", 11},
                               {"ku_anrede", 40}, {"ku_buha", 40}, {"ku_bem", 120}};

struct Bench {
  platform::HeadlessConsole console;
  std::unique_ptr<runtime::ScopedContext> scope;
  std::filesystem::path dir;
  std::vector<std::string> keys;                  // unique, random order
  std::vector<std::vector<std::string>> values;   // per record, per column
  std::unique_ptr<recfiles::XSAM> file;
  sqlite3* db = nullptr;
  std::vector<std::span<char>> areas;  // where the columns of a row go
};

Bench& bench() {
  static Bench b;
  return b;
}

std::string random_text(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + rng() % 26));
  return s;
}

void setup() {
  Bench& b = bench();
  char templ[] = "/tmp/recbench.XXXXXX";
  b.dir = mkdtemp(templ);
  std::filesystem::current_path(b.dir);
  b.scope = std::make_unique<runtime::ScopedContext>(b.console);
  runtime::VOXRAN_INIT();
  runtime::WINDOWS_INIT();
  runtime::RUN_MODULES("", "");
  vars::vars_start();
  masks::masked2_start();
  vars::V_DEFLIST("ku_such|S10],ku_typ|N2],ku_id|N4],ku_adr|S40[6],ku_tel|S40[2]");
  vars::V_DEFLIST("ku_umsatz|D3],ku_anrede|S40],ku_buha|S40],ku_bem|S40[3]");

  std::mt19937 rng(4711);
  std::vector<std::string> all;
  while (static_cast<int>(all.size()) < kRecords) {
    all.push_back(random_text(rng, 10));
    if (all.size() == kRecords) {
      std::sort(all.begin(), all.end());
      all.erase(std::unique(all.begin(), all.end()), all.end());
    }
  }
  std::shuffle(all.begin(), all.end(), rng);
  b.keys = all;
  for (int r = 0; r < kRecords; ++r) {
    std::vector<std::string> v;
    for (const Column& c : kColumns) v.push_back(random_text(rng, c.size));
    v[0] = b.keys[r];
    v[1] = std::to_string(1 + rng() % 99);
    v[1].insert(0, 2 - v[1].size(), ' ');
    v[2] = std::to_string(1 + rng() % 9999);
    v[2].insert(0, 4 - v[2].size(), ' ');
    v[5] = "     123.45";
    b.values.push_back(v);
  }

  for (const Column& c : kColumns) b.areas.push_back(vars::value_area(vars::V_DESC(c.name)));
  std::string fields;
  for (const Column& c : kColumns) fields += std::string(fields.empty() ? "" : ",") + c.name;
  runtime::LongText& list = runtime::long_text_buffer(1);
  runtime::LONG_TEXT_SET(list, fields);
  b.file = std::make_unique<recfiles::XSAM>();
  b.file->INIT("ku_such", list, kFile, "KORV+ Kunden", kRecords, true);
  b.file->OPEN_IO(false);
  if (b.file->error_code() != 0) std::abort();

  sqlite3_open(kDb, &b.db);
  // A page cache that holds the whole database, so neither side waits for the disk.
  sqlite3_exec(b.db, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
  std::string create = "CREATE TABLE ku(";
  for (const Column& c : kColumns) create += std::string(c.name) + " TEXT,";
  create.back() = ')';
  sqlite3_exec(b.db, create.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(b.db, "CREATE INDEX ku_key ON ku(ku_such)", nullptr, nullptr, nullptr);
}

// Moves the columns of a result row into the value store, as a record read does.
void take_row(sqlite3_stmt* s) {
  for (int c = 0; c < 9; ++c) {
    const std::span<char> area = bench().areas[c];
    const auto* text = sqlite3_column_text(s, c);
    std::memcpy(area.data(), text, std::min<std::size_t>(area.size(), sqlite3_column_bytes(s, c)));
  }
}

void fill_xsam(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    for (int r = 0; r < kRecords; ++r) {
      for (int c = 0; c < 9; ++c) vars::V_SET(kColumns[c].name, 1, b.values[r][c]);
      b.file->ADDREC();
    }
    b.file->FLUSH();
  }
  if (b.file->error_code() != 0) state.SkipWithError("ADDREC failed");
  state.SetItemsProcessed(kRecords);
}

void fill_sqlite(benchmark::State& state) {
  Bench& b = bench();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(b.db, "INSERT INTO ku VALUES(?,?,?,?,?,?,?,?,?)", -1, &s, nullptr);
  for (auto _ : state) {
    sqlite3_exec(b.db, "BEGIN", nullptr, nullptr, nullptr);
    for (int r = 0; r < kRecords; ++r) {
      for (int c = 0; c < 9; ++c)
        sqlite3_bind_text(s, c + 1, b.values[r][c].data(), static_cast<int>(b.values[r][c].size()), SQLITE_STATIC);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(s);
  state.SetItemsProcessed(kRecords);
}

std::vector<int> search_order() {
  std::vector<int> order(kRecords);
  for (int i = 0; i < kRecords; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(99));
  return order;
}

void search_xsam(benchmark::State& state) {
  Bench& b = bench();
  const std::vector<int> order = search_order();
  int found = 0;
  for (auto _ : state) {
    for (int i : order) {
      b.file->SUCHE(1, b.keys[i]);
      found += b.file->error_code() == 0;
    }
  }
  if (found != kRecords) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(kRecords);
}

void search_sqlite(benchmark::State& state) {
  Bench& b = bench();
  const std::vector<int> order = search_order();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(b.db, "SELECT * FROM ku WHERE ku_such = ?", -1, &s, nullptr);
  int found = 0;
  for (auto _ : state) {
    for (int i : order) {
      sqlite3_bind_text(s, 1, b.keys[i].data(), 10, SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW) {
        take_row(s);
        ++found;
      }
      sqlite3_reset(s);
    }
  }
  sqlite3_finalize(s);
  if (found != kRecords) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(kRecords);
}

void scan_xsam(benchmark::State& state) {
  Bench& b = bench();
  int n = 0;
  for (auto _ : state)
    for (b.file->FIRST(1); b.file->error_code() == 0; b.file->PLUS()) ++n;
  if (n != kRecords) state.SkipWithError("scan incomplete");
  state.SetItemsProcessed(kRecords);
}

void scan_sqlite(benchmark::State& state) {
  Bench& b = bench();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(b.db, "SELECT * FROM ku ORDER BY ku_such", -1, &s, nullptr);
  int n = 0;
  for (auto _ : state) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      take_row(s);
      ++n;
    }
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  if (n != kRecords) state.SkipWithError("scan incomplete");
  state.SetItemsProcessed(kRecords);
}

void mark_for_rebuild() {
  Bench& b = bench();
  b.file->CLOSE();
  FILE* f = std::fopen(kFile, "r+b");
  std::fseek(f, 3600, SEEK_SET);
  std::fputc('N', f);
  std::fclose(f);
}

void reorganisation_xsam(benchmark::State& state) {
  Bench& b = bench();
  mark_for_rebuild();
  for (auto _ : state) b.file->OPEN_IO(false);  // finds "N": reorganises, flushes, loads
  if (b.file->error_code() != 0) state.SkipWithError("reorganisation failed");
  state.SetItemsProcessed(kRecords);
}

void reorganisation_baseline(benchmark::State& state) {
  Bench& b = bench();
  const recfiles::XsamLayout& l = b.file->layout();
  std::vector<char> bytes(static_cast<std::size_t>(l.file_size));
  for (auto _ : state) {
    const int fd = ::open(kFile, O_RDONLY);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 32767));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::vector<std::pair<std::string_view, int>> keys;
    keys.reserve(kRecords);
    for (int s = 0; s < kRecords; ++s)
      keys.emplace_back(std::string_view(bytes.data() + l.data_offset + s * l.record_length, 10), s + 1);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& c) { return a.first < c.first; });
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(kRecords);
}

void creation_xsam(benchmark::State& state) {
  Bench& b = bench();
  b.file->CLOSE();
  std::filesystem::remove(kFile);
  for (auto _ : state) b.file->ERZEUGEN();
  if (b.file->error_code() != 0) state.SkipWithError("ERZEUGEN failed");
  state.SetBytesProcessed(b.file->file_size());
}

void creation_baseline(benchmark::State& state) {
  Bench& b = bench();
  const std::int64_t size = b.file->file_size();
  const std::vector<char> block(32767, ' ');
  for (auto _ : state) {
    const int fd = ::open("PLAIN.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::int64_t done = 0; done < size; done += 32767)
      if (::write(fd, block.data(), static_cast<std::size_t>(std::min<std::int64_t>(32767, size - done))) < 0) break;
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(size);
}

void add(const char* name, void (*f)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, f)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  setup();
  add("fill/xsam", fill_xsam);
  add("fill/sqlite", fill_sqlite);
  add("search/xsam", search_xsam);
  add("search/sqlite", search_sqlite);
  add("scan/xsam", scan_xsam);
  add("scan/sqlite", scan_sqlite);
  add("reorganisation/xsam", reorganisation_xsam);
  add("reorganisation/read_once_and_stable_sort", reorganisation_baseline);
  add("creation/xsam", creation_xsam);
  add("creation/one_sequential_pass", creation_baseline);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqlite3_close(bench().db);
  bench().file.reset();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(bench().dir);
  return 0;
}
