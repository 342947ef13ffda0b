#include "tests/e2e/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/customers/customer_number.h"
#include "app/invoices/working_set.h"
#include "app/openitems/openitems.h"
#include "app/shell/data_files.h"
#include "app/shell/shell.h"
#include "masks/masks.h"
#include "platform/headless_console.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/colours.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The working directory of this process while the checks read the data directory.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }

 private:
  fs::path previous_;
};

// A fresh program context with the modules a program starts before it opens its files.
struct CheckContext {
  CheckContext() : scope(console) {
    runtime::VOXRAN_INIT();
    runtime::WINDOWS_INIT();
    print::DRUCKER_INIT();
    vars::VARS_INIT();
    masks::MASKED2_INIT();
    recfiles::NET_IO_INIT();
    recfiles::NET_BRAM_INIT();
    recfiles::NET_XSAM_INIT();
    runtime::RUN_MODULES("", "");
  }
  platform::HeadlessConsole console;
  runtime::ScopedContext scope;
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string old_currency_seller_data() {
  // Lines 2 to 22: name, street, postcode, city, country, VAT id, tax number, contact,
  // telephone, e-mail, IBAN, BIC, holder, currency, the categories and reasons of VAT keys
  // 2 and 3, payment terms, folder, e-invoices on. Reason 3 in CP437 ("\x84" is "ä", "\x15" "§").
  const char* const lines[] = {"KORV+ E-Rechnung", "", "", "", "", "DE", "", "", "", "", "", "", "", "",
                               "DEM", "G", "Steuerfreie Ausfuhrlieferung", "E",
                               "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gem\x84\xe1 \x15 19 UStG",
                               "", "XRECHNG", "J"};
  std::string file;
  for (const char* l : lines) file += std::string(l) + "\r\n";
  return file;
}

std::string file_channels() {
  const auto text = [](std::string_view t, std::size_t width) {
    std::string out(1, static_cast<char>(t.size()));
    out += t;
    out.resize(width + 1, '\0');
    return out;
  };
  std::string file = std::string("wuka VOXRAN Druckerdevices\x1a") + "1.00";
  for (int channel = 0; channel <= 32; ++channel) {
    if (channel == 1 || channel == 2)
      file += text("Datei", 20) + text("ASCII", 25) + text(channel == 1 ? "LISTE.TXT" : "DRUCK.TXT", 25) +
              std::string(4, '\0');
    else
      file += std::string(77, '\0');
  }
  return file;
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::string journal_problem(const std::string& bytes, JournalEnd end) {
  namespace oi = app::openitems;
  constexpr std::size_t kLine = oi::kJournalLineLength + 2;
  const std::size_t whole = bytes.size() / kLine;
  const std::string_view tail = std::string_view(bytes).substr(whole * kLine);
  if (!tail.empty() && (end == JournalEnd::kWholeLines || tail.find('\n') != std::string_view::npos))
    return "not whole lines of 175 characters and CR LF";
  const std::vector<oi::JournalLine> lines = oi::parse_journal(bytes);
  if (lines.size() != whole) return "the journal reader reads " + std::to_string(lines.size()) + " lines";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = bytes.substr(i * kLine, oi::kJournalLineLength);
    if (bytes.substr(i * kLine + oi::kJournalLineLength, 2) != "\r\n") return "line " + std::to_string(i + 1) + " has no CR LF";
    if (lines[i].marker != oi::kInvoiceMarker && lines[i].marker != oi::kCreditNoteMarker)
      return "line " + std::to_string(i + 1) + " has no document marker";
    if (oi::journal_line_text(lines[i]) != text) return "line " + std::to_string(i + 1) + " does not read back";
  }
  return "";
}

std::vector<std::string> data_file_problems(const fs::path& dir, std::set<std::string>& checked) {
  std::vector<std::string> problems;
  InDirectory in(dir);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    checked.insert(name);
    const std::string ext = upper(entry.path().extension().string());
    const std::string stem = entry.path().stem().string();
    const std::string bytes = read_bytes(entry.path());
    auto problem = [&](const std::string& what) { problems.push_back(name + ": " + what); };
    try {
      CheckContext c;
      const std::string kind = bytes.substr(0, 27);
      if (kind == "wuka software XSAM-Datei : " || kind == "wuka software MSAM-Datei : " ||
          kind == "wuka software SSAM-Datei : ") {
        if (bytes.size() <= 3600 || bytes[3600] != 'J')
          problem("status byte is not \"J\" after the program ended");
        recfiles::XSAM x;
        x.INIT_OPEN(name, false, true);
        if (x.error_code() != 0) {
          problem("does not open: " + std::to_string(x.error_code()) + " " + x.error_source() + " " +
                  x.error_argument());
          continue;
        }
        for (int i = 1; i <= x.index_count(); ++i) {
          std::int64_t n = 0;
          for (x.FIRST(i); x.error_code() == 0 && n <= x.capacity(); x.PLUS()) ++n;
          if (n > x.capacity()) problem("index " + std::to_string(i) + " does not end");
        }
        x.CLOSE();
        if (x.error_code() != 0) problem("does not close: " + std::to_string(x.error_code()));
      } else if (kind == "wuka software BRAM-Datei : ") {
        recfiles::BRAM b;
        recfiles::BRAM_INIT_OPEN(b, name, false);
        if (b.error_code != 0) {
          problem("block file does not open: " + std::to_string(b.error_code));
          continue;
        }
        for (std::int32_t r = 1; r <= b.record_count && r <= 100; ++r) {
          recfiles::BRAM_GET(b, r);
          if (b.error_code != 0) problem("record " + std::to_string(r) + " cannot be read");
        }
        recfiles::BRAM_CLOSE(b);
      } else if (ext == ".VID") {
        if (bytes.size() != static_cast<std::size_t>(runtime::kColourFileBytes) ||
            bytes.substr(0, runtime::kColourFileHeader.size()) != runtime::kColourFileHeader)
          problem("not a colour file of 1524 bytes");
      } else if (ext == ".DRK" || ext == ".DRJ") {
        runtime::ctx().rt.program_name = upper(stem);
        if ((ext == ".DRK" ? print::DR_KANAELE_LADEN() : print::DR_JOBS_LADEN()) != 0)
          problem("the table does not load");
      } else if (ext == ".DTD") {
        if (print::DR_TREIBER_LADEN(name) != 0) problem("the driver does not load");
      } else if (upper(name) == app::openitems::kJournalFile) {
        if (const std::string why = journal_problem(bytes, JournalEnd::kWholeLines); !why.empty()) problem(why);
      } else if (upper(name) == app::customers::kNumberFile) {
        const std::string line = app::customers::first_line(bytes);
        if (bytes != line + "\r\n" || line.size() != 4 || (app::customers::number_after(line) == "   1" && line != "9999"))
          problem("not a customer number in width 4 on a line of its own: \"" + line + "\"");
      } else if (upper(name) == app::invoices::kInvoiceNumberFile) {
        const std::string number = app::invoices::invoice_number_from(bytes);
        // A document booked without a number leaves an empty line.
        if (bytes != number + "\r\n" || number.size() > 8)
          problem("not an invoice number of at most 8 characters on a line of its own: \"" + number + "\"");
      } else if (upper(name) == "2_STAM.DAT") {
        if (bytes.rfind("KORV+ Stammdaten\r\n", 0) != 0) problem("no master-data header");
        if (std::count(bytes.begin(), bytes.end(), '\n') != 41) problem("not 41 lines");
      }
    } catch (const platform::OutOfKeys&) {
      problem("checking it waited for a key (a message box)");
    } catch (const runtime::ProgramEnd&) {
      problem("checking it ended the program");
    }
  }
  return problems;
}

std::string record_field(const fs::path& dir, const std::string& file, const std::string& key,
                         const std::string& field) {
  InDirectory in(dir);
  CheckContext c;
  recfiles::XSAM x;
  x.INIT_OPEN(file, false, true);
  if (x.error_code() != 0) return "";
  x.SUCHE(1, key);
  const std::string value = x.error_code() == 0 ? vars::V_GET(field, 1) : std::string();
  x.CLOSE();
  return value;
}

std::vector<std::vector<std::string>> records(const fs::path& dir, const std::string& file,
                                              const std::vector<std::string>& fields) {
  InDirectory in(dir);
  CheckContext c;
  recfiles::XSAM x;
  x.INIT_OPEN(file, false, true);
  std::vector<std::vector<std::string>> out;
  if (x.error_code() != 0) return out;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS()) {
    std::vector<std::string>& values = out.emplace_back();
    for (const std::string& f : fields) values.push_back(vars::V_GET(f, 1));
  }
  x.CLOSE();
  return out;
}

void with_program_files(const std::filesystem::path& dir, const std::function<void()>& fill) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    platform::HeadlessConsole console;
    runtime::ScopedContext scope(console);
    app::init_modules();
    runtime::RUN_MODULES("", "");
    const bool opened = app::SETUP_DATA_FILES();
    EXPECT_TRUE(opened);
    if (opened) {
      fill();
      app::CLOSE_DATA_FILES();
    }
  }
  std::filesystem::current_path(previous);
}


}  // namespace e2e
