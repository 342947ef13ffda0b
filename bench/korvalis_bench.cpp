// The program's costs at full files, in process on a headless console with the program's own
// modules, each run printed with its ratio at the end:
//
//   customer list    the printed customer list of 1000 customers to a file channel, against
//                    the floor of reading the same records in order and writing the same
//                    bytes at once (target: at most 3x the floor)
//   invoice          printing and booking a 100-line invoice (five pages) with stock,
//                    journal, turnover and open item, on article and customer files filled
//                    to 10 % and to 100 %: time, and bytes written per booking besides the
//                    printed document (target: the same at both fills)
//   dunning          the dunning run over 50 and 500 due items, each answered "n"
//   journal          the printed journal of 1000 and 10000 lines with VAT detail
//   pick             the customer pick on a file of 100 and of 1000 customers
//                    (these three: cost per item at 10 % and 100 % within 1.5x)
//   printed lists    the journal of 10000 lines, the inventory list of 1000 articles and
//                    the dunning letters of 500 items, each against its floor: the same
//                    records or lines read once and the same bytes written at once
//                    (target: at most 3x)
//   PDF document     a five-page invoice printed to a PDF channel, against Ghostscript
//                    turning the same PostScript into the PDF alone (target: at most
//                    1.2x); its counter is the time from the last key to the finished file
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/articles/article_operations.h"
#include "app/articles/articles.h"
#include "app/customers/customer_functions.h"
#include "app/customers/customers.h"
#include "app/einvoice/seller_data.h"
#include "app/invoices/invoice_line.h"
#include "app/invoices/printing.h"
#include "app/invoices/working_set.h"
#include "app/openitems/lists.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/shell.h"
#include "app/shell/master_data.h"
#include "platform/child_process.h"
#include "platform/headless_console.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace {

namespace fs = std::filesystem;

// Keys reach only the prompts: the ESC polls of the long runs see none. The time of the
// last key read is kept; the screen images at the prompts are not (a terminal keeps none,
// and thousands of them are copying and memory that no user's run has).
class KeysAtWaitsConsole : public platform::HeadlessConsole {
 public:
  KeysAtWaitsConsole() { keep_images_at_waits(false); }
  std::optional<std::string> read_key(bool wait) override {
    if (!wait) return std::nullopt;
    auto key = HeadlessConsole::read_key(wait);
    last_key = std::chrono::steady_clock::now();
    return key;
  }
  std::chrono::steady_clock::time_point last_key{};
};

constexpr int kFileChannel = 1;
constexpr int kArticleListJob = app::kFirstJob;
constexpr int kCustomerListJob = app::kFirstJob + 1;
constexpr int kOpenItemListJob = app::kFirstJob + 4;
constexpr int kDunningJob = app::kFirstJob + 5;
constexpr int kDocumentJob = app::kFirstJob + 7;
constexpr const char* kOutput = "LISTE.TXT";

// The program started in a fresh directory with its data files open; the print jobs go to
// LISTE.TXT through the plain "ASCII" driver.
class Program {
 public:
  Program() : dir_(make_dir()), scope_(console) {
    fs::current_path(dir_);
    app::init_modules();
    runtime::RUN_MODULES("", "");
    if (!app::SETUP_DATA_FILES()) throw std::runtime_error("the data files do not open");
    app::LOAD_MASTER_DATA();
    vars::V_SET("st_mwst", 1, " 19 ");
    vars::V_SET("st_mwst", 2, "  7 ");
    vars::V_SET("st_mwst", 3, "  0 ");
    vars::V_SET("datum", 1, "24.12.26");
    // Continuous paper: no key between the pages of a document.
    vars::V_SET("st_zeilen", 1, "0");
    // No e-invoice: its data are not part of these costs.
    app::einvoice::LOAD_SELLER_DATA();
    vars::V_SET("er_aktiv", 1, "N");
    print::Channel& c = print::state().channels[kFileChannel];
    c = print::Channel{};
    c.name = "Datei";
    c.driver = "ASCII";
    c.device = kOutput;
    for (int job : {kArticleListJob, kCustomerListJob, kOpenItemListJob, kDunningJob, kDocumentJob})
      print::DR_JOB_SETZEN(job, "BENCH", kFileChannel, 0, 0, 0, 0, 0);
  }
  ~Program() {
    app::CLOSE_DATA_FILES();
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(dir_, ec);
  }

  KeysAtWaitsConsole console;

 private:
  static fs::path make_dir() {
    char templ[] = "/tmp/korvalis-bench.XXXXXX";
    return mkdtemp(templ);
  }
  fs::path dir_;
  runtime::ScopedContext scope_;
};

// Runs a dialog with its keys queued; a dialog that waits for a key more stops the run
// with the screen it showed.
template <typename F>
bool dialog(benchmark::State& state, F&& f) {
  try {
    f();
    return true;
  } catch (const platform::OutOfKeys&) {
    std::string screen;
    for (int r = 0; r < 25; ++r) screen += runtime::row_text(r) + "\n";
    std::fprintf(stderr, "a dialog waited for a key (iteration %lld):\n%s",
                 static_cast<long long>(state.iterations()), screen.c_str());
    state.SkipWithError("a dialog waited for a key more");
    return false;
  }
}

std::string term_of(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%05d", i);
  return b;
}

void add_customers(int n) {
  recfiles::XSAM& f = app::xsam_file(app::kCustomerFile);
  for (int i = 0; i < n; ++i) {
    f.CLEARVARS();
    vars::V_SET("ku_such", 1, term_of(i));
    vars::V_SET("ku_typ", 1, std::to_string(1 + i % 9));
    char id[16];
    std::snprintf(id, sizeof id, "%4d", (i + 1) % 10000);
    vars::V_SET("ku_id", 1, id);
    vars::V_SET("ku_adr", 1, "Firma " + term_of(i) + " GmbH & Co. KG");
    vars::V_SET("ku_adr", 2, "Abteilung Einkauf");
    vars::V_SET("ku_adr", 3, "Industriestra\x9a" "e " + std::to_string(i));
    vars::V_SET("ku_adr", 4, "45127 Essen");
    vars::V_SET("ku_tel", 1, "0201 " + std::to_string(100000 + i));
    vars::V_SET("ku_umsatz", 1, "1234.50");
    vars::V_SET("ku_buha", 1, "Buchhaltung " + term_of(i));
    vars::V_SET("ku_anrede", 1, "Sehr geehrte Damen und Herren,");
    f.ADDREC();
    if (f.error_code() != 0) throw std::runtime_error("customer " + term_of(i) + " not added");
  }
  f.FLUSH();
}

std::string article_of(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "A%04d", i);
  return b;
}

void add_articles(int n) {
  recfiles::XSAM& f = app::xsam_file(app::kArticleFile);
  for (int i = 0; i < n; ++i) {
    f.CLEARVARS();
    vars::V_SET("ar_nr", 1, article_of(i));
    vars::V_SET("ar_bez", 1, "Artikel " + article_of(i));
    vars::V_SET("ar_bestand", 1, "100000");
    f.ADDREC();
    if (f.error_code() != 0) throw std::runtime_error("article " + article_of(i) + " not added");
  }
  f.FLUSH();
}

std::string file_bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

// Bytes this process has handed to write() so far.
long long bytes_written() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

void list_floor(benchmark::State& state, recfiles::XSAM& f, const std::string& output,
                std::int64_t records, bool rewrite = false);

// The bytes of a printed list written to a file in one go.
void write_at_once(const std::string& output) {
  std::FILE* out = std::fopen("FLOOR.TXT", "wb");
  std::fwrite(output.data(), 1, output.size(), out);
  std::fclose(out);
}

// ---- the printed customer list and its floor --------------------------------------------

void BM_CustomerListPrinted(benchmark::State& state) {
  Program p;
  add_customers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // From the first customer, all types.
    p.console.type({"\r", "\r", "\r"});
    if (!dialog(state, app::customers::printed_customer_list)) break;
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(kOutput));
}

void BM_CustomerListFloor(benchmark::State& state) {
  Program p;
  add_customers(static_cast<int>(state.range(0)));
  p.console.type({"\r", "\r", "\r"});
  app::customers::printed_customer_list();
  list_floor(state, app::xsam_file(app::kCustomerFile), file_bytes(kOutput), state.range(0));
}

// The floor of a printed list: the records of a file read once in order, and the bytes
// the list printed written at once. A run that changes its records (the dunning run
// raises each item's level) has each of them written back once besides.
void list_floor(benchmark::State& state, recfiles::XSAM& f, const std::string& output,
                std::int64_t records, bool rewrite) {
  for (auto _ : state) {
    std::int64_t n = 0;
    for (f.FIRST(1); f.error_code() == 0; f.PLUS()) {
      ++n;
      if (!rewrite) continue;
      f.REWRITE();
      if (f.error_code() != 0) state.SkipWithError("a record was not written back");
    }
    if (n != records) state.SkipWithError("not every record read");
    write_at_once(output);
  }
}

// ---- the printed inventory list and its floor -------------------------------------------

// From the first article, all groups.
void type_from_the_first_article(Program& p) { p.console.type({"\r", "\r", "\r"}); }

void BM_InventoryListPrinted(benchmark::State& state) {
  Program p;
  add_articles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    type_from_the_first_article(p);
    if (!dialog(state, [] { app::articles::print_list(app::articles::ListKind::kInventory); })) break;
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(kOutput));
}

void BM_InventoryListFloor(benchmark::State& state) {
  Program p;
  add_articles(static_cast<int>(state.range(0)));
  type_from_the_first_article(p);
  app::articles::print_list(app::articles::ListKind::kInventory);
  list_floor(state, app::xsam_file(app::kArticleFile), file_bytes(kOutput), state.range(0));
}

// ---- a 100-line invoice printed and booked ---------------------------------------------

void BM_InvoicePrintAndBook(benchmark::State& state) {
  Program p;
  const int fill = static_cast<int>(state.range(0));
  add_customers(fill);
  add_articles(fill);
  // The customer of the invoice is loaded, as the recipient entry leaves it.
  recfiles::XSAM& customers = app::xsam_file(app::kCustomerFile);
  customers.SUCHE(1, term_of(fill / 2) + "    ");
  if (customers.error_code() != 0) throw std::runtime_error("customer not found");
  vars::V_SET("r_kuid", 1, vars::V_GET("ku_id", 1));
  vars::V_SET("r_adr", 1, vars::V_GET("ku_adr", 1));
  auto& ws = app::invoices::working_set();
  ws.type = app::invoices::kNetInvoice;
  for (int n = 1; n <= app::invoices::kLineCount; ++n) {
    std::string l = app::invoices::empty_line();
    using namespace app::invoices;
    set_field_text(l, kArticleField, article_of((n * 37) % fill));
    set_field_text(l, kQuantityField, "    2");
    set_field_text(l, kUnitField, "Stk");
    set_field_text(l, kTextField, "Artikel " + article_of((n * 37) % fill));
    set_field_text(l, kVatKeyField, n % 2 ? "1" : "2");
    set_field_text(l, kPriceField, "    12.50");
    ws.line(n) = l;
    LINE_SUM(n);
  }
  recfiles::XSAM& items = app::xsam_file(app::kOpenItemFile);
  long long written = 0;
  std::uintmax_t printed = 0;
  int number = 0;
  for (auto _ : state) {
    vars::V_SET("r_nr", 1, std::to_string(++number));
    // Invoice, a key before each of pages 2 to 5; stock, journal and open item "j", the
    // first dunning date as it stands.
    p.console.type({"3", "\r", "\r", "\r", "\r", "j", "j", "j", "\r", "0"});
    const long long before = bytes_written();
    if (!dialog(state, app::invoices::print_menu)) break;
    written += bytes_written() - before;
    printed += fs::file_size(kOutput);
    state.PauseTiming();
    // The open items file holds 500: the item goes again.
    for (items.FIRST(1); items.error_code() == 0; items.FIRST(1)) items.DELREC();
    items.FLUSH();
    state.ResumeTiming();
  }
  const double bookings = static_cast<double>(state.iterations());
  if (fs::file_size(app::openitems::kJournalFile) != state.iterations() * (app::openitems::kJournalLineLength + 2))
    state.SkipWithError("not every invoice was booked into the journal");
  state.counters["bytes_per_booking"] = static_cast<double>(written - static_cast<long long>(printed)) / bookings;
  state.counters["document_bytes"] = static_cast<double>(printed) / bookings;
}

// ---- the dunning run -----------------------------------------------------------------

void add_due_items(int n) {
  recfiles::XSAM& items = app::xsam_file(app::kOpenItemFile);
  for (int i = 0; i < n; ++i) {
    items.CLEARVARS();
    char nr[16];
    std::snprintf(nr, sizeof nr, "%08d", i + 1);
    vars::V_SET("ma_nr", 1, nr);
    vars::V_SET("ma_vom", 1, "01.11.26");
    vars::V_SET("ma_betrag", 1, "119.00");
    vars::V_SET("ma_adr", 1, "Firma " + term_of(i));
    vars::V_SET("ma_adr", 2, "Industriestra\x9a" "e " + std::to_string(i));
    vars::V_SET("ma_adr", 3, "45127 Essen");
    vars::V_SET("ma_anrede", 1, "Sehr geehrte Damen und Herren,");
    vars::V_SET("ma_dat", 1, "01.12.26");
    items.ADDREC();
    if (items.error_code() != 0) throw std::runtime_error("item not added");
  }
  items.FLUSH();
}

void BM_DunningRun(benchmark::State& state) {
  Program p;
  const int n = static_cast<int>(state.range(0));
  add_due_items(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) p.console.type_key("n");
    p.console.type_key("\r");  // the closing box
    if (!dialog(state, app::openitems::dunning_run)) break;
  }
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// ---- the dunning letters and their floor ------------------------------------------------

// Every item back at level 0, due again.
void reset_items() {
  recfiles::XSAM& items = app::xsam_file(app::kOpenItemFile);
  for (items.FIRST(1); items.error_code() == 0; items.PLUS()) {
    vars::V_SET("ma_stat", 1, "0");
    items.REWRITE();
  }
  items.FLUSH();
}

// The letter of every item: "j", the next due date left empty; then the closing box.
void type_letters(Program& p, int n) {
  for (int i = 0; i < n; ++i) p.console.type({"j", "\r"});
  p.console.type_key("\r");
}

void BM_DunningLettersPrinted(benchmark::State& state) {
  Program p;
  const int n = static_cast<int>(state.range(0));
  add_due_items(n);
  for (auto _ : state) {
    type_letters(p, n);
    if (!dialog(state, app::openitems::dunning_run)) break;
    state.PauseTiming();
    reset_items();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(kOutput));
}

void BM_DunningLettersFloor(benchmark::State& state) {
  Program p;
  const int n = static_cast<int>(state.range(0));
  add_due_items(n);
  type_letters(p, n);
  app::openitems::dunning_run();
  // Every item was dunned and is written back with its new level and dates.
  list_floor(state, app::xsam_file(app::kOpenItemFile), file_bytes(kOutput), n, true);
}

// ---- the printed journal ---------------------------------------------------------------

// A journal of n lines with VAT detail, every tenth a credit note; its bytes.
std::string write_journal(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    app::openitems::JournalLine line;
    line.marker = std::string(i % 10 == 9 ? app::openitems::kCreditNoteMarker : app::openitems::kInvoiceMarker);
    line.number = std::to_string(i + 1);
    line.date = "01.12.26";
    line.name = "Buchhaltung " + term_of(i % 1000);
    line.document = "RECHNUNG " + line.number;
    const double sign = i % 10 == 9 ? -1 : 1;
    line.final_amount = sign * 226.5;
    line.base = {sign * 100, sign * 100, 0};
    line.vat = {sign * 19, sign * 7.5, 0};
    bytes += app::openitems::journal_line_text(line) + "\r\n";
  }
  std::ofstream(std::string(app::openitems::kJournalFile), std::ios::binary) << bytes;
  return bytes;
}

void BM_JournalPrinted(benchmark::State& state) {
  Program p;
  const int n = static_cast<int>(state.range(0));
  const std::string bytes = write_journal(n);
  for (auto _ : state) {
    p.console.type({"j", "n"});  // with VAT detail; keep the journal
    if (!dialog(state, app::openitems::print_journal)) break;
  }
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// The journal's floor: its lines read once and the printed bytes written at once.
void BM_JournalFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Program p;
  const std::string bytes = write_journal(n);
  p.console.type({"j", "n"});
  app::openitems::print_journal();
  const std::string output = file_bytes(kOutput);
  const std::string name(app::openitems::kJournalFile);
  for (auto _ : state) {
    std::FILE* in = std::fopen(name.c_str(), "rb");
    std::string read(bytes.size(), '\0');
    const std::size_t got = std::fread(read.data(), 1, read.size(), in);
    std::fclose(in);
    std::int64_t lines = 0;
    for (std::size_t at = 0; (at = read.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    if (got != bytes.size() || lines != n) state.SkipWithError("the journal was not read whole");
    write_at_once(output);
  }
}

// ---- a five-page invoice as a PDF document ------------------------------------------------

constexpr const char* kPdfDocument = "RECHNUNG.PDF";
constexpr const char* kPostScript = "RECHNUNG.PS";

// The working set of a 100-line invoice (five pages) for the loaded customer.
void fill_invoice(int articles) {
  recfiles::XSAM& customers = app::xsam_file(app::kCustomerFile);
  customers.SUCHE(1, term_of(0) + "    ");
  if (customers.error_code() != 0) throw std::runtime_error("customer not found");
  vars::V_SET("r_kuid", 1, vars::V_GET("ku_id", 1));
  vars::V_SET("r_adr", 1, vars::V_GET("ku_adr", 1));
  vars::V_SET("r_nr", 1, "4711");
  auto& ws = app::invoices::working_set();
  ws.type = app::invoices::kNetInvoice;
  using namespace app::invoices;
  for (int n = 1; n <= kLineCount; ++n) {
    std::string l = empty_line();
    set_field_text(l, kArticleField, article_of((n * 37) % articles));
    set_field_text(l, kQuantityField, "    2");
    set_field_text(l, kUnitField, "Stk");
    set_field_text(l, kTextField, "Artikel " + article_of((n * 37) % articles) + " Gr\x94\xe1" "e M8");
    set_field_text(l, kVatKeyField, n % 2 ? "1" : "2");
    set_field_text(l, kPriceField, "    12.50");
    ws.line(n) = l;
    LINE_SUM(n);
  }
}

// The invoice on the document job, a key before each of pages 2 to 5.
bool print_invoice(benchmark::State& state, Program& p) {
  p.console.type({"\r", "\r", "\r", "\r"});
  bool printed = false;
  if (!dialog(state, [&] { printed = app::invoices::PRINT_DOCUMENT(app::invoices::PrintMode::kWithTotals, "RECHNUNG"); }))
    return false;
  if (!printed) state.SkipWithError("the invoice was not printed");
  return printed;
}

void BM_InvoicePdfPrinted(benchmark::State& state) {
  Program p;
  add_customers(10);
  add_articles(100);
  fill_invoice(100);
  print::state().channels[kFileChannel].device = kPdfDocument;
  double last_key_to_file = 0;
  for (auto _ : state) {
    if (!print_invoice(state, p)) break;
    last_key_to_file += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p.console.last_key).count();
    if (!fs::exists(kPdfDocument)) state.SkipWithError("no PDF document");
  }
  state.counters["last_key_to_file_ms"] = last_key_to_file / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(fs::file_size(kPdfDocument));
}

// Ghostscript alone: the same run's PostScript, printed once to a file, turned into the PDF
// as the PDF channel has Ghostscript do it.
void BM_InvoiceGhostscriptAlone(benchmark::State& state) {
  Program p;
  add_customers(10);
  add_articles(100);
  fill_invoice(100);
  print::Channel& c = print::state().channels[kFileChannel];
  c.driver = "PS";
  c.device = kPostScript;
  if (!print_invoice(state, p)) return;
  for (auto _ : state) {
    const platform::ChildResult r = platform::run_child_process(
        print::ghostscript_arguments("ALONE.PDF", kPostScript), fs::current_path().string(), print::kPdfTimeLimit);
    if (!r.succeeded()) state.SkipWithError("Ghostscript failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size("ALONE.PDF"));
}

// ---- the customer pick -----------------------------------------------------------------

void BM_CustomerPick(benchmark::State& state) {
  Program p;
  const int n = static_cast<int>(state.range(0));
  add_customers(n);
  std::mt19937 random(7);
  for (auto _ : state) {
    p.console.type_text(term_of(static_cast<int>(random() % static_cast<unsigned>(n))));
    p.console.type({"\r", "\r"});
    std::int16_t status = -1;
    if (!dialog(state, [&] { status = app::customers::PICK_CUSTOMER("Kunde w\x84hlen:"); })) break;
    if (status != 0) state.SkipWithError("no customer chosen");
  }
}

BENCHMARK(BM_CustomerListPrinted)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerListFloor)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoicePrintAndBook)->Arg(100)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DunningRun)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalPrinted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerPick)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JournalFloor)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryListPrinted)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryListFloor)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DunningLettersPrinted)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DunningLettersFloor)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoicePdfPrinted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvoiceGhostscriptAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Notes the real time per iteration of every repetition for the ratios. The machine's
// other load only ever adds to a time: the ratios are given of the medians and of the least
// times of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
        times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
        cpu_times[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
      }
  }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
  }
  static double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
  std::map<std::string, std::vector<double>> times, cpu_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times;
  const auto& cpu = reporter.cpu_times;
  const auto ratio = [&](const char* what, const std::string& a, double a_items, const std::string& b,
                         double b_items, double target) {
    if (!t.count(a) || !t.count(b)) return;
    const auto of = [&](const std::map<std::string, std::vector<double>>& times,
                        double (*pick)(const std::vector<double>&)) {
      return (pick(times.at(a)) / a_items) / (pick(times.at(b)) / b_items);
    };
    const auto median = [](const std::vector<double>& v) { return RatioReporter::median(v); };
    const double m = of(t, median);
    std::printf("%-58s %6.2f median, %6.2f least, %6.2f CPU median  (target at most %.1f) %s\n", what, m,
                of(t, &RatioReporter::least), of(cpu, median), target, m <= target ? "met" : "MISSED");
  };
  // The ratios are of real time; the CPU time of the process is given beside, as the
  // machine's other load stretches the real times of both sides unevenly.
  std::printf("\nratios\n");
  ratio("customer list of 1000 against its floor", "BM_CustomerListPrinted/1000", 1,
        "BM_CustomerListFloor/1000", 1, 3.0);
  ratio("invoice printed and booked, 100 % against 10 % fill", "BM_InvoicePrintAndBook/1000/iterations:40", 1,
        "BM_InvoicePrintAndBook/100/iterations:40", 1, 1.5);
  ratio("dunning run per item, 500 against 50 items", "BM_DunningRun/500", 500, "BM_DunningRun/50", 50, 1.5);
  ratio("printed journal per line, 10000 against 1000 lines", "BM_JournalPrinted/10000", 10000,
        "BM_JournalPrinted/1000", 1000, 1.5);
  ratio("customer pick, 1000 against 100 customers", "BM_CustomerPick/1000", 1, "BM_CustomerPick/100", 1, 1.5);
  ratio("printed journal of 10000 lines against its floor", "BM_JournalPrinted/10000", 1,
        "BM_JournalFloor/10000", 1, 3.0);
  ratio("inventory list of 1000 articles against its floor", "BM_InventoryListPrinted/1000", 1,
        "BM_InventoryListFloor/1000", 1, 3.0);
  ratio("dunning letters of 500 items against their floor", "BM_DunningLettersPrinted/500", 1,
        "BM_DunningLettersFloor/500", 1, 3.0);
  ratio("five-page invoice as PDF against Ghostscript alone", "BM_InvoicePdfPrinted/real_time", 1,
        "BM_InvoiceGhostscriptAlone/real_time", 1, 1.2);
  benchmark::Shutdown();
  return 0;
}
