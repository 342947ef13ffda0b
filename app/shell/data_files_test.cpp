#include "app/shell/data_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "platform/cp437.h"
#include "runtime/keys.h"
#include "runtime/long_text.h"

namespace app {
namespace {

using testing::AppTest;
using testing::file_bytes;
using testing::OtherRun;
using testing::patch_file;

std::int32_t word_at(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::int32_t long_at(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(word_at(b, at)) |
                                   (static_cast<std::uint32_t>(word_at(b, at + 2)) << 16));
}
// The name of the 35-byte variable descriptor at offset at.
std::string descriptor_name(const std::string& b, std::size_t at) {
  return b.substr(at + 1, static_cast<unsigned char>(b[at]));
}

struct FileCase {
  const char* name;
  std::int64_t size;  // from the layout rule of the record file (block file: 3600 + N x R)
  const char* description;
  std::int32_t capacity;
  std::vector<std::string> keys;  // none for the block file
  std::vector<std::string> fields;
};

// K_1 = 3601 + C, O_i = K_i + L_i C, K_(i+1) = O_i + 2C, D = O_n + 2C, S = D + R C.
const std::vector<FileCase>& file_cases() {
  static const std::vector<FileCase> kCases = {
      // R = 8 + 8651 + 17 + 20 (time of supply, order number); D = 3651 + 400 + 100.
      {"2_RNG.DAT",
       4151 + 8696 * 50,
       "KORV+ Rechnungen",
       50,
       {"re_nr"},
       {"re_nr", "re_adr", "re_s", "re_datum", "re_sel", "re_nr", "re_rabatt", "re_kuid",
        "re_kommentar", "re_mwstyp", "re_text", "re_abschlag", "re_leistung", "re_bestellnr"}},
      // R = 8 + 2656.
      {"2_TEXT.DAT",
       4151 + 2664 * 50,
       "KORV+ Texte",
       50,
       {"te_name"},
       {"te_name", "te_kommentar", "te_vom", "te_text", "te_betreff"}},
      // Two indexes of 8 and 4 characters; R = 12 + 504.
      {"2_MAHN.DAT",
       12101 + 516 * 500,
       "KORV+ Mahnungen",
       500,
       {"ma_nr", "ma_kuid"},
       {"ma_nr", "ma_kuid", "ma_adr", "ma_stat", "ma_dat", "ma_bem", "ma_vom", "ma_betrag",
        "ma_anrede", "ma_buhaid"}},
      {"2_MTEX.DAT", 7856, "KORV+ Mahntexte", 4, {}, {"mt_titel", "mt_text"}},
      // R = 6 + 283.
      {"2_ARTI.DAT",
       12601 + 289 * 1000,
       "KORV+ Artikel",
       1000,
       {"ar_nr"},
       {"ar_nr", "ar_bez", "ar_ein", "ar_netto", "ar_brutto", "ar_mws", "ar_bem", "ar_typ", "ar_ek",
        "ar_mindest", "ar_bestand"}},
      {"2_KUND.DAT",
       573601,
       "KORV+ Kunden",
       1000,
       {"ku_such"},
       {"ku_such", "ku_typ", "ku_id", "ku_adr", "ku_tel", "ku_umsatz", "ku_anrede", "ku_buha",
        "ku_bem"}},
  };
  return kCases;
}

// Checks a file's header against its case: kind, description, capacity, keys and fields.
void expect_header(const FileCase& c) {
  SCOPED_TRACE(c.name);
  const std::string b = file_bytes(c.name);
  ASSERT_EQ(static_cast<std::int64_t>(b.size()), c.size);
  const bool block_file = c.keys.empty();
  EXPECT_EQ(b.substr(0, 27),
            block_file ? "wuka software BRAM-Datei : " : "wuka software XSAM-Datei : ");
  std::string description = c.description;
  description.resize(20, ' ');
  EXPECT_EQ(b.substr(27, 21), description + "\x1a");
  std::vector<std::string> names;
  if (block_file) {
    EXPECT_EQ(long_at(b, 50), c.capacity);
    const int m = word_at(b, 54);
    for (int j = 0; j < m; ++j)
      names.push_back(descriptor_name(b, 56 + 35 * static_cast<std::size_t>(j)));
    EXPECT_EQ(names, c.fields);
    return;
  }
  const int n = word_at(b, 52), m = word_at(b, 54);
  EXPECT_EQ(long_at(b, 56), c.capacity);
  EXPECT_EQ(b[3600], 'J');
  for (int i = 0; i < n + m; ++i)
    names.push_back(descriptor_name(
        b, 72 + 12 * static_cast<std::size_t>(n) + 35 * static_cast<std::size_t>(i)));
  std::vector<std::string> expected = c.keys;
  expected.insert(expected.end(), c.fields.begin(), c.fields.end());
  EXPECT_EQ(names, expected);
}

const std::string kJobHeader = std::string("wuka VOXRAN Druckerjobs\x1a") + "1.00";

std::string job_record(const std::string& jobs, int j) {
  return jobs.substr(kJobHeader.size() + 56 * static_cast<std::size_t>(j), 56);
}

std::string creation_box(const FileCase& c) {
  return std::string("ERZEUGE Datei ") + c.name + ": | " +
         std::string("Erzeugen der Datensätze 1 .. "_cp) + std::to_string(c.capacity);
}

using DataFilesTest = AppTest;

TEST_F(DataFilesTest, FirstStartCreatesTheSixFilesInOrderWithTheirLayouts) {
  // A fresh run whose console notes each progress box.
  OtherRun run;
  ASSERT_TRUE(SETUP_DATA_FILES());
  std::vector<std::string> expected;
  for (const FileCase& c : file_cases()) expected.push_back(creation_box(c));
  EXPECT_EQ(run.console.boxes, expected);
  for (const FileCase& c : file_cases()) expect_header(c);

  for (int i = 0; i < kXsamFileCount; ++i) EXPECT_TRUE(xsam_file(i).is_open()) << i;
  EXPECT_TRUE(data_files().dunning_texts.open);
  // The array order every business module relies on.
  EXPECT_EQ(xsam_file(kArticleFile).file_name(), "2_ARTI.DAT");
  EXPECT_EQ(xsam_file(kCustomerFile).file_name(), "2_KUND.DAT");
  EXPECT_EQ(xsam_file(kInvoiceFile).file_name(), "2_RNG.DAT");
  EXPECT_EQ(xsam_file(kTextFile).file_name(), "2_TEXT.DAT");
  EXPECT_EQ(xsam_file(kOpenItemFile).file_name(), "2_MAHN.DAT");
  EXPECT_EQ(xsam_file(kOpenItemFile).index_count(), 2);

  EXPECT_EQ(vars::V_GET("r_zbe", 1), "  1");
  EXPECT_EQ(vars::V_GET("r_tex1", 1), "  1");
  EXPECT_EQ(vars::V_GET("r_tex2", 1), "   ");

  CLOSE_DATA_FILES();
  for (const FileCase& c : file_cases()) expect_header(c);
  EXPECT_EQ(run.console.keys_left(), 0u);
  EXPECT_TRUE(run.console.images_at_waits().empty()) << "no box asked for a key";
}

TEST_F(DataFilesTest, DeclaresEveryVariableInItsOrderAndType) {
  ASSERT_TRUE(SETUP_DATA_FILES());
  // In declaration order after the built-in datum; the record files add none of their own.
  const std::vector<std::string> expected = {
      "st_gross|S35]",     "st_kopf|S70[3]",    "st_tex|S55[10]",  "st_bed|S55[10]",
      "st_adr|S40[10]",    "st_mwst|S4[3]",     "st_ort|S30]",     "st_zeilen|N3]",
      "r_abschlag|D4]",    "r_madat|T3]",       "r_zbe|N3]",       "r_tex1|N3]",
      "r_tex2|N3]",        "r_adr|S40[6]",      "r_datum|T3]",     "r_text|S64[5]",
      "r_nr|S8]",          "r_rabatt|S4]",      "r_kuid|N4]",      "r_kommentar|S40]",
      "r_leistung|S17]",   "r_bestellnr|S20]",
      "s_adr|S40[6]",      "meh_text|S30[3]",   "edit_30|S30]",    "edit_35|S35]",
      "edit_40|S40[10]",   "edit_70|S70[3]",    "edit_55|S55[10]", "edit_num|N2]",
      "edit_04|S4[3]",     "edit_real|D1[2]",   "edit_datum|T3]",  "edit_08|S8]",
      "such_datum|T3]",    "re_adr|S40[6]",     "re_s|S80[100]",   "re_datum|T3]",
      "re_sel|N2[3]",      "re_nr|S8]",         "re_rabatt|S4]",   "re_kuid|N4]",
      "re_kommentar|S40]", "re_mwstyp|N2]",     "re_abschlag|D4]", "re_text|S64[5]",
      "re_leistung|S17]",  "re_bestellnr|S20]",
      "te_name|S8]",       "te_kommentar|S40]", "te_vom|T3]",      "te_text|S64[40]",
      "te_betreff|S40]",   "ma_nr|S8]",         "ma_kuid|N4]",     "ma_adr|S40[6]",
      "ma_stat|S1]",       "ma_dat|T3[4]",      "ma_bem|S40[3]",   "ma_vom|T3]",
      "ma_betrag|D3]",     "ma_anrede|S40]",    "ma_buhaid|S40]",  "mt_titel|S40]",
      "mt_text|S64[16]",   "ar_nr|S6]",         "ar_typ|N2]",      "ar_bez|S35[3]",
      "ar_ein|S4]",        "ar_netto|D1]",      "ar_brutto|D1]",   "ar_ek|D1]",
      "ar_mws|S1]",        "ar_bem|S40[3]",     "ar_mindest|D1]",  "ar_bestand|D1]",
      "ku_such|S10]",      "ku_typ|N2]",        "ku_id|N4]",       "ku_adr|S40[6]",
      "ku_tel|S40[2]",     "ku_umsatz|D3]",     "ku_anrede|S40]",  "ku_buha|S40]",
      "ku_bem|S40[3]"};
  EXPECT_EQ(vars::descriptor(1).name(), "datum");
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::string& item = expected[k];
    const std::size_t bar = item.find('|');
    vars::Descriptor want;
    want.set_name(item.substr(0, bar));
    vars::GETVARDAT(item.substr(bar + 1), want);
    const vars::Descriptor& got = vars::descriptor(static_cast<int>(k) + 2);
    EXPECT_EQ(got.name(), want.name()) << k;
    EXPECT_EQ(got.type_code, want.type_code) << item;
    EXPECT_EQ(got.element_size, want.element_size) << item;
    EXPECT_EQ(got.count, want.count) << item;
  }
  EXPECT_EQ(vars::descriptor(static_cast<int>(expected.size()) + 2).name(), "")
      << "nothing declared after";
}

TEST_F(DataFilesTest, MissingJobFileGetsTheEightDefaultJobs) {
  ASSERT_TRUE(SETUP_DATA_FILES());
  const std::string jobs = file_bytes("VOXRAN.DRJ");
  ASSERT_EQ(jobs.size(), kJobHeader.size() + 5600);
  EXPECT_EQ(jobs.substr(0, kJobHeader.size()), kJobHeader);
  for (int j = 0; j < 100; ++j) {
    SCOPED_TRACE(j);
    const std::string r = job_record(jobs, j);
    const bool named = j >= kFirstJob && j < kFirstJob + 8;
    if (named) {
      EXPECT_EQ(r.substr(0, 21), std::string(1, '\x14') + std::string(kJobNames[j - kFirstJob]));
    } else {
      EXPECT_EQ(r[0], '\0') << "no name";
    }
    EXPECT_EQ(r.substr(21, 7), std::string("\x06Papier"));
    EXPECT_EQ(word_at(r, 48), 80);
    EXPECT_EQ(r.substr(50, 6), std::string(j == 99 ? "\x20" : "\x01", 1) + std::string(5, '\0'));
  }
  EXPECT_EQ(kJobNames[3], "TEXTPROGRAMM BRIEFE ");
  for (std::string_view name : kJobNames) EXPECT_EQ(name.size(), 20u);
}

TEST_F(DataFilesTest, JobFileIsKeptWhenGoodAndReplacedWhenDamaged) {
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  // Changed by the setup program in between: job 3 on channel 4.
  std::string changed = file_bytes("VOXRAN.DRJ");
  changed[kJobHeader.size() + 56 * 3 + 50] = 4;
  runtime::testing::TempDir::write("VOXRAN.DRJ", changed);
  {
    OtherRun second;
    ASSERT_TRUE(SETUP_DATA_FILES());
    EXPECT_EQ(second.console.boxes, std::vector<std::string>{}) << "nothing created";
    CLOSE_DATA_FILES();
  }
  EXPECT_EQ(file_bytes("VOXRAN.DRJ"), changed);

  // A wrong header counts as no file at all; the file is kept as VOXRAN.DJB, once, with a
  // box that says so.
  std::string damaged = changed;
  damaged[kJobHeader.size() - 1] = '1';
  runtime::testing::TempDir::write("VOXRAN.DRJ", damaged);
  {
    OtherRun third;
    third.console.type({" "});
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
    ASSERT_EQ(third.console.images_at_waits().size(), 1u);
    const std::string box = testing::image_text(third.console.images_at_waits()[0]);
    EXPECT_NE(box.find("Die alte Datei VOXRAN.DRJ"), std::string::npos) << box;
    EXPECT_NE(box.find("ist als VOXRAN.DJB gesichert."), std::string::npos) << box;
  }
  EXPECT_EQ(file_bytes("VOXRAN.DJB"), damaged);
  {
    OtherRun fourth;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
    EXPECT_TRUE(fourth.console.images_at_waits().empty()) << "the defaults are read back";
  }
  const std::string jobs = file_bytes("VOXRAN.DRJ");
  EXPECT_EQ(jobs.substr(0, kJobHeader.size()), kJobHeader);
  EXPECT_EQ(job_record(jobs, 3)[50], 1) << "job 3 back on channel 1";
  EXPECT_EQ(job_record(jobs, 9).substr(1, 20), "FAKTURABELEGE       ");
}

TEST_F(DataFilesTest, SecondStartOpensWithoutCreatingAndKeepsTheData) {
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    vars::V_SET("ku_such", 1, "MEIER");
    vars::V_SET("ku_adr", 1, "Meier & Co.");
    xsam_file(kCustomerFile).ADDREC();
    ASSERT_EQ(xsam_file(kCustomerFile).error_code(), 0);
    CLOSE_DATA_FILES();
  }
  std::vector<std::string> before;
  for (const FileCase& c : file_cases()) before.push_back(file_bytes(c.name));

  OtherRun second;
  ASSERT_TRUE(SETUP_DATA_FILES());
  EXPECT_EQ(second.console.boxes, std::vector<std::string>{});
  recfiles::XSAM& customers = xsam_file(kCustomerFile);
  customers.SUCHE(1, "MEIER     ");
  ASSERT_EQ(customers.error_code(), 0);
  EXPECT_EQ(vars::V_GET("ku_adr", 1).substr(0, 11), "Meier & Co.");
  CLOSE_DATA_FILES();
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(file_bytes(file_cases()[i].name), before[i]) << file_cases()[i].name;
}

TEST_F(DataFilesTest, TheArchiveTakesIts51stAnd101stInvoice) {
  auto archive_invoices = [](int from, int to) {
    recfiles::XSAM& archive = xsam_file(kInvoiceFile);
    for (int i = from; i <= to; ++i) {
      const std::string nr = std::to_string(10000000 + i);
      vars::V_SET("re_nr", 1, nr);
      vars::V_SET("re_adr", 1, "Kunde " + nr);
      archive.ADDREC();
      ASSERT_EQ(archive.error_code(), 0) << i;
    }
  };
  auto numbers_in_order = [] {
    recfiles::XSAM& archive = xsam_file(kInvoiceFile);
    std::vector<std::string> numbers;
    for (archive.FIRST(1); archive.error_code() == 0; archive.PLUS())
      numbers.push_back(vars::V_GET("re_nr", 1));
    return numbers;
  };
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    archive_invoices(1, 51);
    CLOSE_DATA_FILES();
  }
  // R = 8696 as created; D = 3601 + 100 + 800 + 200.
  std::string f = file_bytes("2_RNG.DAT");
  EXPECT_EQ(long_at(f, 56), 100);
  EXPECT_EQ(long_at(f, 48), 4701);
  EXPECT_EQ(static_cast<std::int64_t>(f.size()), 4701 + 8696 * 100);
  EXPECT_EQ(long_at(f, 64), static_cast<std::int32_t>(f.size()));
  {
    OtherRun second;
    ASSERT_TRUE(SETUP_DATA_FILES());
    EXPECT_EQ(second.console.boxes, std::vector<std::string>{});  // nothing rebuilt
    std::vector<std::string> expected;
    for (int i = 1; i <= 51; ++i) expected.push_back(std::to_string(10000000 + i));
    EXPECT_EQ(numbers_in_order(), expected);
    archive_invoices(52, 101);
    CLOSE_DATA_FILES();
  }
  f = file_bytes("2_RNG.DAT");
  EXPECT_EQ(long_at(f, 56), 200);
  EXPECT_EQ(static_cast<std::int64_t>(f.size()), 3601 + 200 + 1600 + 400 + 8696 * 200);
}

TEST_F(DataFilesTest, CustomerFileLeftInChangeIsReorganisedAndOpensWithJ) {
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  patch_file("2_KUND.DAT", 3600, "N");
  OtherRun second;
  ASSERT_TRUE(SETUP_DATA_FILES());
  const std::vector<std::string> expected = {
      "REORGANISATION Datei 2_KUND.DAT: | " +
          std::string("Teil 1: Prüfen der Datensätze 1 .. 1000"_cp),
      "REORGANISATION Datei 2_KUND.DAT: | " +
          std::string("Teil 2: Sortieren der Datensätze 1 .. 1000"_cp)};
  EXPECT_EQ(second.console.boxes, expected);
  EXPECT_TRUE(xsam_file(kCustomerFile).is_open());
  EXPECT_EQ(file_bytes("2_KUND.DAT")[3600], 'J');
  CLOSE_DATA_FILES();
  EXPECT_EQ(file_bytes("2_KUND.DAT")[3600], 'J');
}

// A file under its own name that the program cannot have left so: status "X" (our creation
// finishes under another name) or a header that does not read. Each data file in turn: the
// next start keeps the old bytes as "<name>.X01" and goes on with a reorganised or a fresh
// file; a second damage is kept as "<name>.X02".
TEST_F(DataFilesTest, ADamagedFileIsKeptByteForByteBeforeTheProgramGoesOn) {
  const struct {
    const char* label;
    bool record_files_only;
    std::int64_t offset;
    std::string bytes;
    const char* then;  // the last line of the box
  } damages[] = {
      {"status X", true, 3600, "X", "wird jetzt reorganisiert."},
      {"header", false, 0, std::string(27, '\0'), "wird neu angelegt."},
  };
  for (const auto& damage : damages) {
    for (const FileCase& c : file_cases()) {
      const bool block_file = c.keys.empty();
      if (damage.record_files_only && block_file) continue;
      SCOPED_TRACE(std::string(damage.label) + " in " + c.name);
      runtime::testing::TempDir fresh;
      {
        OtherRun first;
        ASSERT_TRUE(SETUP_DATA_FILES());
        CLOSE_DATA_FILES();
      }
      std::vector<std::string> olds;
      for (int generation = 1; generation <= 2; ++generation) {
        patch_file(c.name, damage.offset, damage.bytes);
        olds.push_back(file_bytes(c.name));
        OtherRun next;
        next.console.type({" "});
        ASSERT_TRUE(SETUP_DATA_FILES());
        const std::string copy = std::string(c.name) + ".X0" + std::to_string(generation);
        const std::string box = testing::image_text(next.console.images_at_waits().at(0));
        EXPECT_NE(box.find(std::string("Datei ") + c.name + ":"), std::string::npos) << box;
        EXPECT_NE(box.find(std::string("Die Datei ist beschädigt. Sie ist"_cp)), std::string::npos);
        EXPECT_NE(box.find("als " + copy + " gesichert und"), std::string::npos) << box;
        EXPECT_NE(box.find(damage.then), std::string::npos) << box;
        EXPECT_EQ(next.console.keys_left(), 0u);
        CLOSE_DATA_FILES();
        for (int g = 1; g <= generation; ++g)
          EXPECT_EQ(file_bytes(std::string(c.name) + ".X0" + std::to_string(g)), olds[g - 1]) << g;
        // The program works on the file again: it opens as a sound one.
        expect_header(c);
      }
      OtherRun last;
      ASSERT_TRUE(SETUP_DATA_FILES());
      EXPECT_TRUE(last.console.images_at_waits().empty()) << "no box at a start after it";
      CLOSE_DATA_FILES();
    }
  }
}

TEST_F(DataFilesTest, TheStartRemovesWhatRunsThatWereCutOffLeft) {
  // 4194304 is never a process id in use; pid 1 always runs.
  const std::vector<std::string> left = {".print-4194304-Ab12Cd.ps", ".print-4194304-Ab12Cd.pdf",
                                         ".2_STAM.DAT.4194304-0.tmp", ".2_KUND.DAT.neu"};
  const std::vector<std::string> kept = {".print-1-Ab12Cd.ps", ".2_STAM.DAT.1-0.tmp", "notiz.txt"};
  for (const std::string& name : left) runtime::testing::TempDir::write(name, "cut off");
  for (const std::string& name : kept) runtime::testing::TempDir::write(name, "in use");
  OtherRun run;
  ASSERT_TRUE(SETUP_DATA_FILES());
  CLOSE_DATA_FILES();
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST_F(DataFilesTest, AnEmptyFileIsRenamedAsideBeforeAFreshOneIsMade) {
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  runtime::testing::TempDir::write("2_ARTI.DAT", "");
  OtherRun next;
  next.console.type({" "});
  ASSERT_TRUE(SETUP_DATA_FILES());
  CLOSE_DATA_FILES();
  EXPECT_EQ(std::filesystem::file_size("2_ARTI.DAT.X01"), 0u);
  expect_header(file_cases()[4]);
}

// The end of a run that does not pass the menu's own end still closes the files.
struct EndCase {
  const char* name;
  std::function<void()> end;
  std::vector<std::string> keys;  // what the end needs typed
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class OrderlyEndTest : public ::testing::TestWithParam<EndCase> {
 protected:
  runtime::testing::TempDir dir;
};

TEST_P(OrderlyEndTest, ClosesTheDataFilesSoTheyKeepStatusJ) {
  platform::HeadlessConsole console;
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  for (const auto& k : GetParam().keys) console.type_key(k);
  runtime::run_with_console(console, {}, [&] {
    testing::start_toolkit();
    ASSERT_TRUE(SETUP_DATA_FILES());
    console.end_input();
    vars::V_SET("ku_such", 1, "MEIER");
    xsam_file(kCustomerFile).ADDREC();
    ASSERT_EQ(xsam_file(kCustomerFile).error_code(), 0);
    ASSERT_EQ(file_bytes("2_KUND.DAT")[3600], 'N') << "a changed file is marked";
    GetParam().end();
  });
  EXPECT_EQ(file_bytes("2_KUND.DAT")[3600], 'J');
  EXPECT_EQ(file_bytes("2_KUND.DAT")[3601], '1') << "the new record is in the table";
  for (const FileCase& c : file_cases())
    if (!c.keys.empty()) {
      EXPECT_EQ(file_bytes(c.name)[3600], 'J') << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OrderlyEndTest,
    ::testing::Values(EndCase{"EndOfInput", [] { runtime::WAIT_KEY(); }, {}},
                      EndCase{"FatalErrorLeftWithEsc", [] { runtime::RUN_ERROR(101); }, {"\x1b"}},
                      EndCase{"FatalErrorWhileInputEnds", [] { runtime::RUN_ERROR(100); }, {}},
                      EndCase{"ProgramHalted", [] { runtime::HALT(0); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole program run with a given console, a stand-in for its menu.
struct ProgramRun {
  int exit_code = -1;
  bool menu_reached = false;
};
ProgramRun run_korvalis(platform::HeadlessConsole& console) {
  ProgramRun run;
  run.exit_code = runtime::run_with_console(console, {}, [&run] {
    run_session([&run] { run.menu_reached = true; });
  });
  return run;
}

TEST_F(DataFilesTest, IncompatibleCustomerFileEndsTheProgramBeforeTheMenu) {
  {
    OtherRun first;
    ASSERT_TRUE(SETUP_DATA_FILES());
    CLOSE_DATA_FILES();
  }
  std::filesystem::remove("2_KUND.DAT");
  {
    // A customer file of another program whose search key has 12 characters.
    OtherRun other;
    vars::V_DEFLIST("ku_such|S12],ku_typ|N2],ku_id|N4],ku_adr|S40[6],ku_tel|S40[2]");
    vars::V_DEFLIST("ku_umsatz|D3],ku_anrede|S40],ku_buha|S40],ku_bem|S40[3]");
    recfiles::XSAM file;
    runtime::LONG_TEXT_SET(runtime::long_text_buffer(1),
                           "ku_such,ku_typ,ku_id,ku_adr,ku_tel,ku_umsatz,ku_anrede,ku_buha,ku_bem");
    file.INIT("ku_such", runtime::long_text_buffer(1), "2_KUND.DAT", "KORV+ Kunden", 1000, true);
    file.OPEN_IO(false);
    ASSERT_EQ(file.error_code(), 0);
    file.CLOSE();
  }
  const std::string customers = file_bytes("2_KUND.DAT");

  platform::HeadlessConsole console;
  console.type({" "});
  const ProgramRun run = run_korvalis(console);
  EXPECT_EQ(run.exit_code, 1) << "the exit status tells that the start failed";
  EXPECT_EQ(console.keys_left(), 0u);
  ASSERT_FALSE(console.images_at_waits().empty());
  const std::string box = testing::image_text(console.images_at_waits().back());
  EXPECT_NE(box.find("Datei 2_KUND.DAT : "), std::string::npos) << box;
  EXPECT_NE(box.find("Fehlerquelle:INIT_EXISTING"), std::string::npos) << box;
  EXPECT_NE(box.find("Inkompatible erneute Definition"), std::string::npos) << box;
  EXPECT_NE(box.find("Datenbankvariable 'ku_such'"), std::string::npos) << box;
  EXPECT_FALSE(run.menu_reached);
  EXPECT_EQ(file_bytes("2_KUND.DAT"), customers) << "the refused file is left alone";
  EXPECT_FALSE(std::filesystem::exists("2_KUND.DAT.X01")) << "another definition is no damage";
  // The five files opened before it were closed at the end.
  for (const FileCase& c : file_cases())
    if (!c.keys.empty() && std::string(c.name) != "2_KUND.DAT") {
      EXPECT_EQ(file_bytes(c.name)[3600], 'J') << c.name;
    }
}

TEST_F(DataFilesTest, SecondCopyOnTheSameDirectoryIsRefusedAndTheFirstGoesOn) {
  OtherRun first;
  ASSERT_TRUE(SETUP_DATA_FILES());

  platform::HeadlessConsole console;
  console.type({" "});
  const ProgramRun run = run_korvalis(console);
  EXPECT_EQ(run.exit_code, 1) << "the exit status tells that the start failed";
  ASSERT_EQ(console.images_at_waits().size(), 1u) << "only the error box waits";
  const auto& box = console.images_at_waits().back();
  // Six lines, the longest "Fehlerquelle:INIT_EXISTING" (26): x = 25, y = 5, text from
  // column 28 on every second row.
  EXPECT_EQ(testing::image_row(box, 9, 28, 26), "Fehlerquelle:INIT_EXISTING");
  EXPECT_EQ(testing::image_row(box, 11, 28, 23), "Dateizugriff verweigert");
  EXPECT_EQ(testing::image_row(box, 13, 28, 21), "Netzwerkkonflikt oder");
  EXPECT_EQ(testing::image_row(box, 15, 28, 23), "Schreibschutz auf Datei");
  EXPECT_NE(testing::image_row(box, 7).find("Datei 2_RNG.DAT : "), std::string::npos);
  EXPECT_FALSE(run.menu_reached);

  // The first copy still works on its files and ends normally.
  for (int i = 0; i < kXsamFileCount; ++i) EXPECT_TRUE(xsam_file(i).is_open());
  vars::V_SET("ar_nr", 1, "A1");
  xsam_file(kArticleFile).ADDREC();
  EXPECT_EQ(xsam_file(kArticleFile).error_code(), 0);
  CLOSE_DATA_FILES();
  for (const FileCase& c : file_cases()) expect_header(c);
}

}  // namespace
}  // namespace app
