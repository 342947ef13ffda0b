// Record files side by side with SQLite, on the same keys and record size: the customer
// record (key of 10 characters, 557 bytes) in a file of 30000 slots, the records inserted in
// random key order (fixed seed).
//
// Every repetition starts from the same state: the file or database an operation changes is
// made afresh before it (outside the timing), and files are opened afresh, so no cache of a
// previous repetition helps. Every timed call is checked; a wrong result ends the benchmark
// with an error.
//
// Engines: xsam; sqlite_rowid (a rowid table and an index on the key); sqlite_pk (the key as
// PRIMARY KEY of a WITHOUT ROWID table). SQLite runs with prepared statements, the fill in one
// transaction, the lookups in one read transaction, and a page cache that holds the database.
//
//   fill            30000 ADDREC and a FLUSH      | INSERT in one transaction
//   search          30000 SUCHE of random keys    | SELECT of all columns by key
//   scan            FIRST, then PLUS to the end   | SELECT of all columns ORDER BY key
//   scan_reverse    LAST, then MINUS to the start | ... ORDER BY key DESC
//   reorganisation  OPEN_IO of a file marked "N"  | read the file once, stable-sort its keys
//   creation        ERZEUGEN of the empty file    | write as many bytes in one pass, fsync
//                   (both into a file that does not exist yet)
//   growth          ADDREC into a full file of 1000 customers, which doubles it
//                   | ERZEUGEN of the empty file of 2000 slots and reading the full one once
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
constexpr const char* kFilled = "FILLED.DAT";  // the records, written once
constexpr const char* kWork = "WORK.DAT";      // made afresh by the benchmarks that change it
constexpr const char* kPlain = "PLAIN.DAT";
constexpr const char* kFull = "FULL.DAT";  // 1000 customers in 1000 slots
constexpr int kFullCapacity = 1000;
constexpr const char* kDescription = "KORV+ Kunden";

struct Column {
  const char* name;
  int size;
};
// The customer file's fields and sizes.
constexpr Column kColumns[] = {{"ku_such", 10}, {"ku_typ", 2},     {"ku_id", 4},
                               {"ku_adr", 240}, {"ku_tel", 80},    {"ku_umsatz", 11},
                               {"ku_anrede", 40}, {"ku_buha", 40}, {"ku_bem", 120}};
constexpr int kColumnCount = 9;

enum class Layout { kRowid, kPk };

struct Bench {
  platform::HeadlessConsole console;
  std::unique_ptr<runtime::ScopedContext> scope;
  std::filesystem::path dir;
  std::vector<std::string> keys;                 // unique, in insertion (random) order
  std::vector<std::string> sorted_keys;          // the same keys in ascending order
  std::vector<std::vector<std::string>> values;  // per record, per column
  std::vector<std::span<char>> areas;            // where the columns of a record go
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

const runtime::LongText& field_list() {
  std::string fields;
  for (const Column& c : kColumns) fields += std::string(fields.empty() ? "" : ",") + c.name;
  runtime::LongText& list = runtime::long_text_buffer(1);
  runtime::LONG_TEXT_SET(list, fields);
  return list;
}

void set_record(int r) {
  Bench& b = bench();
  for (int c = 0; c < kColumnCount; ++c) {
    const std::span<char> area = b.areas[c];
    const std::string& v = b.values[r][c];
    std::memset(area.data(), ' ', area.size());
    std::memcpy(area.data(), v.data(), std::min(area.size(), v.size()));
  }
}

std::string_view current_key() { return {bench().areas[0].data(), 10}; }

// A fresh empty file of `capacity` slots under `name`; false when creating it failed.
bool create_empty(recfiles::XSAM& x, const char* name, int capacity = kRecords) {
  std::filesystem::remove(name);
  x.INIT("ku_such", field_list(), name, kDescription, capacity, true);
  if (x.error_code() != 0) return false;
  x.OPEN_IO(false);
  return x.error_code() == 0;
}

// Adds the first `count` records in insertion order; false at the first failing call.
bool add_all(recfiles::XSAM& x, int count = kRecords) {
  for (int r = 0; r < count; ++r) {
    set_record(r);
    x.ADDREC();
    if (x.error_code() != 0) return false;
  }
  x.FLUSH();
  return x.error_code() == 0;
}

void copy_file(const char* from, const char* to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

bool set_status_byte(const char* name, char status) {
  FILE* f = std::fopen(name, "r+b");
  if (!f) return false;
  const bool ok = std::fseek(f, recfiles::kStatusOffset, SEEK_SET) == 0 && std::fputc(status, f) == status;
  return std::fclose(f) == 0 && ok;
}

char status_byte(const char* name) {
  FILE* f = std::fopen(name, "rb");
  if (!f) return 0;
  std::fseek(f, recfiles::kStatusOffset, SEEK_SET);
  const int c = std::fgetc(f);
  std::fclose(f);
  return static_cast<char>(c);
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
  b.sorted_keys = all;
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

  recfiles::XSAM x;

  if (!create_empty(x, kFilled) || !add_all(x)) {
    std::fprintf(stderr, "setup: the filled file could not be written\n");
    std::exit(1);
  }
  x.CLOSE();
  if (x.error_code() != 0) std::exit(1);
  recfiles::XSAM full;
  if (!create_empty(full, kFull, kFullCapacity) || !add_all(full, kFullCapacity)) {
    std::fprintf(stderr, "setup: the full file could not be written\n");
    std::exit(1);
  }
  full.CLOSE();
  if (full.error_code() != 0) std::exit(1);
}

// ---- SQLite ---------------------------------------------------------------------------------

const char* db_name(Layout l) { return l == Layout::kPk ? "pk.sqlite" : "rowid.sqlite"; }

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens a connection with the stated settings; nullptr on failure.
sqlite3* open_db(Layout l) {
  sqlite3* db = nullptr;
  if (sqlite3_open(db_name(l), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // The page cache holds the whole database; the commit is durable (the journal and the
  // database are synced), as FLUSH syncs the record file.
  if (!exec(db, "PRAGMA cache_size = -131072") || !exec(db, "PRAGMA journal_mode = DELETE") ||
      !exec(db, "PRAGMA synchronous = FULL")) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// A fresh database with the empty table; nullptr on failure.
sqlite3* create_db(Layout l) {
  std::filesystem::remove(db_name(l));
  sqlite3* db = open_db(l);
  if (!db) return nullptr;
  std::string create = "CREATE TABLE ku(";
  for (const Column& c : kColumns) {
    create += std::string(c.name) + " TEXT";
    if (l == Layout::kPk && c.name == kColumns[0].name) create += " PRIMARY KEY";
    create += ",";
  }
  create.back() = ')';
  if (l == Layout::kPk) create += " WITHOUT ROWID";
  bool ok = exec(db, create.c_str());
  if (ok && l == Layout::kRowid) ok = exec(db, "CREATE INDEX ku_key ON ku(ku_such)");
  if (!ok) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Statement() { sqlite3_finalize(s); }
};

bool insert_all(sqlite3* db) {
  Statement insert(db, "INSERT INTO ku VALUES(?,?,?,?,?,?,?,?,?)");
  if (!insert.s || !exec(db, "BEGIN")) return false;
  Bench& b = bench();
  for (int r = 0; r < kRecords; ++r) {
    for (int c = 0; c < kColumnCount; ++c)
      if (sqlite3_bind_text(insert.s, c + 1, b.values[r][c].data(),
                            static_cast<int>(b.values[r][c].size()), SQLITE_STATIC) != SQLITE_OK)
        return false;
    if (sqlite3_step(insert.s) != SQLITE_DONE || sqlite3_reset(insert.s) != SQLITE_OK)
      return false;
  }
  return exec(db, "COMMIT");
}

// The filled databases, written once before the benchmarks.
void setup_sqlite() {
  for (Layout l : {Layout::kRowid, Layout::kPk}) {
    sqlite3* db = create_db(l);
    if (!db || !insert_all(db)) {
      std::fprintf(stderr, "setup: the database %s could not be written\n", db_name(l));
      std::exit(1);
    }
    sqlite3_close(db);
  }
}

// Moves the columns of a result row into the value store, as a record read does.
void take_row(sqlite3_stmt* s) {
  for (int c = 0; c < kColumnCount; ++c) {
    const std::span<char> area = bench().areas[c];
    const auto* text = sqlite3_column_text(s, c);
    std::memcpy(area.data(), text,
                std::min<std::size_t>(area.size(), static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
  }
}

// ---- the benchmarks -------------------------------------------------------------------------

std::vector<int> search_order() {
  std::vector<int> order(kRecords);
  for (int i = 0; i < kRecords; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(99));
  return order;
}

void fill_xsam(benchmark::State& state) {
  recfiles::XSAM x;
  if (!create_empty(x, kWork)) return state.SkipWithError("creating the empty file failed");
  bool ok = true;
  for (auto _ : state) ok = add_all(x);
  if (!ok) return state.SkipWithError("ADDREC or FLUSH failed");
  x.CLOSE();
  if (x.error_code() != 0) state.SkipWithError("CLOSE failed");
  state.SetItemsProcessed(kRecords);
}

void fill_sqlite(benchmark::State& state, Layout l) {
  sqlite3* db = create_db(l);
  if (!db) return state.SkipWithError("creating the database failed");
  bool ok = true;
  for (auto _ : state) ok = insert_all(db);
  sqlite3_close(db);
  if (!ok) return state.SkipWithError("INSERT failed");
  state.SetItemsProcessed(kRecords);
}

void search_xsam(benchmark::State& state) {
  Bench& b = bench();
  const std::vector<int> order = search_order();
  recfiles::XSAM x;
  x.INIT_OPEN(kFilled, false, true);
  if (x.error_code() != 0) return state.SkipWithError("opening failed");
  bool ok = true;
  for (auto _ : state) {
    for (int i : order) {
      x.SUCHE(1, b.keys[i]);
      if (x.error_code() != 0 || current_key() != b.keys[i]) {
        ok = false;
        break;
      }
    }
  }
  x.CLOSE();
  if (!ok) return state.SkipWithError("SUCHE failed");
  state.SetItemsProcessed(kRecords);
}

void search_sqlite(benchmark::State& state, Layout l) {
  Bench& b = bench();
  const std::vector<int> order = search_order();
  sqlite3* db = open_db(l);
  if (!db) return state.SkipWithError("opening failed");
  bool ok = true;
  {
    Statement select(db, "SELECT * FROM ku WHERE ku_such = ?");
    ok = select.s != nullptr;
    for (auto _ : state) {
      ok = ok && exec(db, "BEGIN");
      for (int i : order) {
        if (!ok) break;
        ok = sqlite3_bind_text(select.s, 1, b.keys[i].data(), 10, SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_step(select.s) == SQLITE_ROW;
        if (ok) take_row(select.s);
        ok = ok && current_key() == b.keys[i] && sqlite3_reset(select.s) == SQLITE_OK;
      }
      ok = ok && exec(db, "COMMIT");
    }
  }
  sqlite3_close(db);
  if (!ok) return state.SkipWithError("SELECT failed");
  state.SetItemsProcessed(kRecords);
}

void scan_xsam(benchmark::State& state, bool reverse) {
  Bench& b = bench();
  recfiles::XSAM x;
  x.INIT_OPEN(kFilled, false, true);
  if (x.error_code() != 0) return state.SkipWithError("opening failed");
  const std::int16_t end = reverse ? recfiles::xsam_error::kBeforeStart : recfiles::xsam_error::kPastEnd;
  bool ok = true;
  int n = 0;
  for (auto _ : state) {
    if (reverse)
      x.LAST(1);
    else
      x.FIRST(1);
    while (x.error_code() == 0) {
      if (n == kRecords || current_key() != b.sorted_keys[reverse ? kRecords - 1 - n : n]) break;
      ++n;
      if (reverse)
        x.MINUS();
      else
        x.PLUS();
    }
    ok = x.error_code() == end && n == kRecords;
  }
  x.CLOSE();
  if (!ok) return state.SkipWithError("the scan did not give every record in order");
  state.SetItemsProcessed(kRecords);
}

void scan_sqlite(benchmark::State& state, Layout l, bool reverse) {
  Bench& b = bench();
  sqlite3* db = open_db(l);
  if (!db) return state.SkipWithError("opening failed");
  bool ok = true;
  {
    Statement select(db, reverse ? "SELECT * FROM ku ORDER BY ku_such DESC"
                                 : "SELECT * FROM ku ORDER BY ku_such");
    ok = select.s != nullptr;
    int n = 0;
    for (auto _ : state) {
      int rc = SQLITE_ERROR;
      while (ok && (rc = sqlite3_step(select.s)) == SQLITE_ROW) {
        take_row(select.s);
        ok = n < kRecords && current_key() == b.sorted_keys[reverse ? kRecords - 1 - n : n];
        ++n;
      }
      ok = ok && rc == SQLITE_DONE && n == kRecords;
    }
  }
  sqlite3_close(db);
  if (!ok) return state.SkipWithError("the scan did not give every row in order");
  state.SetItemsProcessed(kRecords);
}

void reorganisation_xsam(benchmark::State& state) {
  copy_file(kFilled, kWork);
  if (!set_status_byte(kWork, recfiles::kStatusChanging))
    return state.SkipWithError("marking the file failed");
  recfiles::XSAM x;
  x.INIT_EXISTING(kWork, true);
  if (x.error_code() != 0) return state.SkipWithError("reading the definition failed");
  for (auto _ : state) x.OPEN_IO(false);  // finds "N": reorganises, flushes, loads
  if (x.error_code() != 0) return state.SkipWithError("reorganisation failed");
  // The rebuilt order must be the key order.
  int n = 0;
  for (x.FIRST(1); x.error_code() == 0 && n < kRecords && current_key() == bench().sorted_keys[n]; x.PLUS()) ++n;
  x.CLOSE();
  if (n != kRecords || status_byte(kWork) != recfiles::kStatusConsistent)
    return state.SkipWithError("the rebuilt tables are wrong");
  state.SetItemsProcessed(kRecords);
}

bool read_whole(const char* name, std::vector<char>& bytes) {
  const int fd = ::open(name, O_RDONLY);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 32767));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

void reorganisation_baseline(benchmark::State& state) {
  copy_file(kFilled, kWork);
  recfiles::XSAM x;
  x.INIT_EXISTING(kWork, true);
  if (x.error_code() != 0) return state.SkipWithError("reading the definition failed");
  const recfiles::XsamLayout& l = x.layout();
  std::vector<char> bytes(static_cast<std::size_t>(l.file_size));
  bool ok = true;
  for (auto _ : state) {
    ok = read_whole(kWork, bytes);
    std::vector<std::pair<std::string_view, int>> keys;
    keys.reserve(kRecords);
    for (int s = 0; s < kRecords; ++s)
      keys.emplace_back(std::string_view(bytes.data() + l.data_offset + s * l.record_length, 10), s + 1);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& c) { return a.first < c.first; });
    benchmark::DoNotOptimize(keys.data());
    ok = ok && keys.front().first == bench().sorted_keys.front();
  }
  if (!ok) return state.SkipWithError("reading the file failed");
  state.SetItemsProcessed(kRecords);
}

void creation_xsam(benchmark::State& state) {
  std::filesystem::remove(kWork);
  recfiles::XSAM x;
  x.INIT("ku_such", field_list(), kWork, kDescription, kRecords, true);
  if (x.error_code() != 0) return state.SkipWithError("INIT failed");
  for (auto _ : state) {
    // A creation makes a missing file; one left by the last repetition would make
    // ERZEUGEN find it there and throw away its own.
    state.PauseTiming();
    std::filesystem::remove(kWork);
    state.ResumeTiming();
    x.ERZEUGEN();
  }
  if (x.error_code() != 0 || std::filesystem::file_size(kWork) != static_cast<std::uintmax_t>(x.file_size()))
    return state.SkipWithError("ERZEUGEN failed");
  state.SetBytesProcessed(x.file_size());
}

void creation_baseline(benchmark::State& state) {
  recfiles::XSAM x;
  x.INIT("ku_such", field_list(), kWork, kDescription, kRecords, true);
  const std::int64_t size = x.file_size();
  const std::vector<char> block(32767, ' ');
  std::filesystem::remove(kPlain);
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(kPlain);  // a new file, as ERZEUGEN writes one
    state.ResumeTiming();
    const int fd = ::open(kPlain, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = fd >= 0;
    for (std::int64_t done = 0; ok && done < size; done += 32767) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(32767, size - done));
      ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
  }
  if (!ok) return state.SkipWithError("writing failed");
  state.SetBytesProcessed(size);
}

void growth_xsam(benchmark::State& state) {
  copy_file(kFull, kWork);
  recfiles::XSAM x;
  x.INIT_OPEN(kWork, false, true);
  if (x.error_code() != 0) return state.SkipWithError("opening failed");
  set_record(kFullCapacity);
  for (auto _ : state) x.ADDREC();
  if (x.error_code() != 0 || x.capacity() != 2 * kFullCapacity)
    return state.SkipWithError("ADDREC did not grow the file");
  x.CLOSE();
  if (x.error_code() != 0) return state.SkipWithError("CLOSE failed");
  state.SetItemsProcessed(kFullCapacity);
}

void growth_baseline(benchmark::State& state) {
  std::filesystem::remove(kWork);
  recfiles::XSAM x;
  x.INIT("ku_such", field_list(), kWork, kDescription, 2 * kFullCapacity, true);
  if (x.error_code() != 0) return state.SkipWithError("INIT failed");
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(kFull)));
  bool ok = true;
  for (auto _ : state) {
    x.ERZEUGEN();
    ok = x.error_code() == 0 && read_whole(kFull, bytes);
  }
  if (!ok) return state.SkipWithError("creating or reading failed");
  state.SetItemsProcessed(kFullCapacity);
}

template <class F>
void add(const std::string& name, F f) {
  benchmark::RegisterBenchmark(name.c_str(), f)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  setup();
  setup_sqlite();
  benchmark::AddCustomContext("records", "30000 customer records of 557 bytes, random key order");
  benchmark::AddCustomContext("xsam durability", "FLUSH syncs the tables, then the status byte");
  benchmark::AddCustomContext("sqlite durability",
                              "journal_mode=DELETE, synchronous=FULL, one transaction per fill");
  benchmark::AddCustomContext("sqlite " SQLITE_VERSION,
                              "prepared statements, cache_size=-131072, lookups in one read "
                              "transaction");
  const std::pair<const char*, Layout> layouts[] = {{"sqlite_rowid", Layout::kRowid},
                                                    {"sqlite_pk", Layout::kPk}};
  add("fill/xsam", fill_xsam);
  for (auto [name, l] : layouts)
    add(std::string("fill/") + name, [l = l](benchmark::State& s) { fill_sqlite(s, l); });
  add("search/xsam", search_xsam);
  for (auto [name, l] : layouts)
    add(std::string("search/") + name, [l = l](benchmark::State& s) { search_sqlite(s, l); });
  for (bool reverse : {false, true}) {
    const std::string op = reverse ? "scan_reverse/" : "scan/";
    add(op + "xsam", [reverse](benchmark::State& s) { scan_xsam(s, reverse); });
    for (auto [name, l] : layouts)
      add(op + name, [l = l, reverse](benchmark::State& s) { scan_sqlite(s, l, reverse); });
  }
  add("reorganisation/xsam", reorganisation_xsam);
  add("reorganisation/read_once_and_stable_sort", reorganisation_baseline);
  add("creation/xsam", creation_xsam);
  add("creation/one_sequential_pass", creation_baseline);
  add("growth/xsam", growth_xsam);
  add("growth/create_empty_and_read_once", growth_baseline);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench().scope.reset();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(bench().dir);
  return 0;
}
