// The invoice archive on the headless console: save with its refusals and the overwrite
// question, load with the type offset and the conversion of older invoices, delete only
// what was chosen, and the directory on the screen and on paper.
#include "app/invoices/archive.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/invoices/invoice_testing.h"
#include "platform/cp437.h"
#include "print/print.h"
#include "recfiles/net_io.h"
#include "runtime/files.h"
#include "runtime/testing.h"

namespace app::invoices {
namespace {

const std::string kEnter = "\r";

// Every r_ value of the working set that the archive keeps, and the type and lines.
std::vector<std::string> invoice_values() {
  std::vector<std::string> v;
  for (auto [name, count] : std::initializer_list<std::pair<const char*, int>>{
           {"r_nr", 1}, {"r_adr", 6}, {"r_datum", 1}, {"r_zbe", 1}, {"r_tex1", 1}, {"r_tex2", 1},
           {"r_rabatt", 1}, {"r_kuid", 1}, {"r_kommentar", 1}, {"r_text", 5}, {"r_abschlag", 1},
           {"r_leistung", 1}, {"r_bestellnr", 1}})
    for (int k = 1; k <= count; ++k) v.push_back(std::string(name) + "=" + vars::V_GET(name, k));
  v.push_back("type=" + std::to_string(working_set().type));
  for (const std::string& line : working_set().lines) v.push_back(line);
  return v;
}

std::string line_with(std::string_view quantity, std::string_view price, std::string_view sum) {
  std::string line = empty_line();
  set_field_text(line, kQuantityField, quantity);
  set_field_text(line, kPriceField, price);
  set_field_text(line, kSumField, sum);
  return line;
}

class ArchiveTest : public testing::InvoiceTest {
 protected:
  static recfiles::XSAM& file() { return xsam_file(kInvoiceFile); }

  void run_archive(std::initializer_list<std::string> keys) {
    console.type(keys);
    archive_menu();
    EXPECT_EQ(console.keys_left(), 0u);
  }

  static void fill_invoice(std::string_view number, std::string_view comment) {
    WorkingSet& set = working_set();
    set.type = kGrossInvoice;
    vars::V_SET("r_nr", 1, number);
    for (int k = 1; k <= 6; ++k) vars::V_SET("r_adr", k, "Adresse " + std::to_string(k));
    vars::V_SET("r_datum", 1, "03.04.26");
    vars::V_SET("r_kommentar", 1, comment);
    vars::V_SET("r_leistung", 1, "01.03.26-31.03.26");
    vars::V_SET("r_bestellnr", 1, "Bestellung 2026/0815");
    vars::V_SET("r_rabatt", 1, "2,5");
    vars::V_SET("r_abschlag", 1, "12.50");
    vars::V_SET("r_kuid", 1, "17");
    vars::V_SET("r_zbe", 1, "3");
    vars::V_SET("r_tex1", 1, "10");
    vars::V_SET("r_tex2", 1, "0");
    for (int k = 1; k <= 5; ++k) vars::V_SET("r_text", k, "oben " + std::to_string(k));
    set.line(1) = line_with("2", "     5.00", "    10.00");
    set_field_text(set.line(1), kTextField, "Erste");
    set.line(50) = line_with("", "     1.00", "     1.00");
    set_field_text(set.line(100), kTextField, "Letzte");
  }

  // An archived record as a program writes it, with the type field given.
  static void add_record(std::string_view number, std::string_view type_field,
                         const std::vector<std::string>& lines, std::string_view sel = "") {
    file().CLEARVARS();
    vars::V_SET("re_nr", 1, number);
    vars::V_SET("re_mwstyp", 1, type_field);
    for (int n = 1; n <= kLineCount; ++n)
      vars::V_SET("re_s", n, n <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(n - 1)]
                                                                 : empty_line());
    for (int k = 1; k <= 3 && !sel.empty(); ++k)
      vars::V_SET("re_sel", k, std::string(sel.substr(static_cast<std::size_t>(2 * k - 2), 2)));
    file().ADDREC();
    ASSERT_EQ(file().error_code(), 0);
  }

  static bool archived(std::string_view number) {
    file().SUCHE(1, vars::V_PAD(number, 8));
    return file().error_code() == 0;
  }
  static int record_count() {
    file().FIRST(1);
    if (file().error_code() != 0) return 0;
    int n = 1;
    while (file().HASNEXT()) {
      file().PLUS();
      ++n;
    }
    return n;
  }

  bool seen(std::string_view text) const {
    for (const auto& image : console.images_at_waits())
      if (app::testing::image_text(image).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ArchiveTest, SavedInvoiceLoadsBackExactlyAndKeepsTheDunningDate) {
  fill_invoice("R-1", "Kommentar");
  const std::vector<std::string> saved = invoice_values();
  run_archive({"1", "0"});
  ASSERT_TRUE(archived("R-1"));
  EXPECT_EQ(vars::V_GET("re_mwstyp", 1), "12");

  CLEAR_INVOICE();
  vars::V_SET("r_madat", 1, "24.12.26");
  const std::string dunning_date = vars::V_GET("r_madat", 1);
  run_archive({"2", kEnter, kEnter, "0"});
  EXPECT_EQ(invoice_values(), saved);
  EXPECT_EQ(vars::V_GET("r_madat", 1), dunning_date);
  EXPECT_FALSE(seen(" Diese Rechnung wurde mit einer alten Version "));
}

TEST_F(ArchiveTest, BlankNumberIsNotSaved) {
  fill_invoice("", "ohne Nummer");
  run_archive({"1", " ", "0"});
  EXPECT_TRUE(seen("Die Rechnung muß eine Nummer"_cp));
  EXPECT_TRUE(seen("Nicht gespeichert."));
  EXPECT_EQ(record_count(), 0);
}

TEST_F(ArchiveTest, OverwriteQuestionNKeepsTheRecordAndJReplacesIt) {
  fill_invoice("R-1", "alt");
  run_archive({"1", "0"});
  file().FLUSH();
  const std::string before = app::testing::file_bytes("2_RNG.DAT");
  vars::V_SET("r_kommentar", 1, "neu");
  run_archive({"1", "n", "1", "N", "1", esc(), "0"});
  EXPECT_TRUE(seen("existiert schon."));
  file().FLUSH();
  EXPECT_TRUE(app::testing::file_bytes("2_RNG.DAT") == before) << "n, N and ESC keep the record";

  run_archive({"1", "J", "0"});
  ASSERT_TRUE(archived("R-1"));
  EXPECT_EQ(vars::V_GET("re_kommentar", 1), vars::V_PAD("neu", 40));
  EXPECT_EQ(record_count(), 1);
}

TEST_F(ArchiveTest, FailedReplacementLeavesTheArchivedInvoice) {
  fill_invoice("R-1", "alt");
  run_archive({"1", "0"});
  vars::V_SET("r_kommentar", 1, "neu");
  // The disk is full from the next write on: the replacement fails and is reported.
  recfiles::net_io_fail_writes_after(0);
  run_archive({"1", "j", " ", "0"});
  recfiles::net_io_clear_faults();
  EXPECT_TRUE(seen("Fehler beim Schreiben in Datei:"));
  EXPECT_TRUE(archived("R-1"));
  EXPECT_EQ(record_count(), 1);
  // Later the disk fills up only after the replacement, which is written where the invoice
  // stands: it is saved without an error and stays archived.
  for (int writes = 1; writes <= 12; ++writes) {
    SCOPED_TRACE(writes);
    recfiles::net_io_fail_writes_after(writes);
    console.type({"1", "j", "0"});
    archive_menu();
    recfiles::net_io_clear_faults();
    EXPECT_TRUE(archived("R-1"));
  }
}

struct LoadCase {
  const char* name;
  const char* type_field;
  std::string line;  // line 1 as archived
  bool notice;
  int type;
  std::string loaded;  // line 1 in the working set
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class LoadTest : public ArchiveTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, TypeAndLineSumsAsLoaded) {
  const LoadCase& c = GetParam();
  add_record("ALT", c.type_field, {c.line, line_with("1", "     3.00", "     3.00")}, " 5 2 9");
  file().FLUSH();
  const std::string before = app::testing::file_bytes("2_RNG.DAT");
  std::initializer_list<std::string> with_notice = {"2", kEnter, kEnter, " ", "0"};
  std::initializer_list<std::string> without = {"2", kEnter, kEnter, "0"};
  run_archive(c.notice ? with_notice : without);
  EXPECT_EQ(seen(" Diese Rechnung wurde mit einer alten Version "), c.notice);
  EXPECT_EQ(working_set().type, c.type);
  EXPECT_EQ(working_set().line(1), c.loaded);
  EXPECT_EQ(working_set().line(2), line_with("1", "     3.00", "     3.00"));
  file().FLUSH();
  EXPECT_TRUE(app::testing::file_bytes("2_RNG.DAT") == before) << "loading changes no record";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"CurrentVersionKeepsItsSums", "11", line_with("2", "     5.00", "     0.00"), false,
                 kNetInvoice, line_with("2", "     5.00", "     0.00")},
        LoadCase{"CurrentGrossWithoutVat", "13", empty_line(), false, kGrossWithoutVat, empty_line()},
        // An older invoice: its sums are recomputed.
        LoadCase{"OlderQuantityAndPriceTogether", "2", line_with("2", "     5.00", "     0.00"), false,
                 kGrossInvoice, line_with("2", "     5.00", "    10.00")},
        LoadCase{"OlderPriceWithoutQuantity", "1", line_with("", "    10.00", "    99.99"), true,
                 kNetInvoice, line_with("", "    10.00", "    10.00")},
        LoadCase{"OlderQuantityWithoutPrice", "3", line_with("4", "", "    12.00"), true,
                 kGrossWithoutVat, line_with("4", "", "")},
        // Types this version does not know: asked again; below 10 still converted.
        LoadCase{"OlderTypeSeven", "7", line_with("2", "     5.00", "     0.00"), false, kNoType,
                 line_with("2", "     5.00", "    10.00")},
        LoadCase{"OlderTypeZero", "0", line_with("2", "     5.00", "     0.00"), false, kNoType,
                 line_with("2", "     5.00", "    10.00")},
        LoadCase{"TypeFifteen", "15", line_with("2", "     5.00", "     0.00"), false, kNoType,
                 line_with("2", "     5.00", "     0.00")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveTest, OlderInvoiceSavedAgainGetsTheOffset) {
  add_record("ALT", "1", {line_with("", "    10.00", "    99.99")}, "12 511");
  run_archive({"2", kEnter, kEnter, " ", "1", "j", "0"});
  // Payment terms 12 and text 11 select nothing: 0; text 5 stays.
  EXPECT_EQ(vars::V_GETINT("r_zbe", 1), 0);
  EXPECT_EQ(vars::V_GETINT("r_tex1", 1), 5);
  EXPECT_EQ(vars::V_GETINT("r_tex2", 1), 0);
  ASSERT_TRUE(archived("ALT"));
  EXPECT_EQ(vars::V_GET("re_mwstyp", 1), "11");
  EXPECT_EQ(vars::V_GET("re_s", 1), line_with("", "    10.00", "    10.00"));
}

struct DeleteCase {
  const char* name;
  std::vector<std::string> keys;
  bool kept;
  friend void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }
};

class DeleteTest : public ArchiveTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, OnlyAChosenInvoiceIsDeletedAfterJ) {
  const DeleteCase& c = GetParam();
  add_record("R-1", "11", {});
  add_record("R-2", "11", {});
  for (const std::string& k : c.keys) console.type_key(k);
  archive_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(archived("R-1"), c.kept);
  EXPECT_TRUE(archived("R-2"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    ::testing::Values(
        // ESC in the search: back to the menu, where "j" is no choice.
        DeleteCase{"EscInTheDialogThenJ", {"3", "\x1b", "j", "0"}, true},
        DeleteCase{"EscInTheRecordBoxThenJ", {"3", kEnter, "\x1b", "j", "0"}, true},
        DeleteCase{"ChosenThenN", {"3", kEnter, kEnter, "n", "0"}, true},
        DeleteCase{"ChosenThenJ", {"3", kEnter, kEnter, "j", "0"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveTest, DirectoryOnScreenInNumberOrder) {
  fill_invoice("R-2", "zweite");
  run_archive({"1", "0"});
  fill_invoice("R-1", "erste");
  vars::V_SET("r_datum", 1, "01.02.26");
  run_archive({"1", "4", " ", "0"});
  std::string screen;
  for (const auto& image : console.images_at_waits()) {
    const std::string s = app::testing::image_text(image);
    if (s.find("Inhalt Rechnungsablage:") != std::string::npos) screen = s;
  }
  const std::size_t first = screen.find("R-1       01.02.26  " + vars::V_PAD("erste", 40));
  const std::size_t second = screen.find("R-2       03.04.26  " + vars::V_PAD("zweite", 40));
  ASSERT_NE(first, std::string::npos) << screen;
  ASSERT_NE(second, std::string::npos) << screen;
  EXPECT_LT(first, second);
  EXPECT_NE(screen.find("Inhalt Rechnungsablage:"), std::string::npos);
  EXPECT_NE(screen.find("Rechnung  vom       Kommentar"), std::string::npos);
}

TEST_F(ArchiveTest, DirectoryOnPaperByteForByte) {
  print::state().channels[1] = print::Channel{.name = "Datei", .driver = "ASCII", .device = "LISTE.TXT"};
  vars::V_SET("datum", 1, "24.12.26");
  // An empty archive: the file's report, nothing printed.
  run_archive({"5", " ", "0"});
  EXPECT_TRUE(seen("Datei ist Leer!"));
  EXPECT_FALSE(runtime::FILE_EXISTS("LISTE.TXT"));

  fill_invoice("R-2", "zweite");
  run_archive({"1", "0"});
  fill_invoice("R-1", "erste");
  vars::V_SET("r_datum", 1, "01.02.26");
  run_archive({"1", "5", "0"});
  // A heading of 60 characters: pitch 1, 8 blanks in front of every line; lines end with
  // CR LF, the page with FF.
  const std::string heading = "Rechnung  vom       Kommentar                               ";
  const std::string margin(8, ' ');
  const std::string rule = margin + std::string(60, '\xC4') + "\r\n";
  const std::string expected = rule + margin + "KORVALIS Inhalt Rechnungsablage per 24.12.26\r\n" + rule +
                               "\r\n" + margin + heading + "\r\n" + rule + margin + "R-1       01.02.26  " +
                               vars::V_PAD("erste", 40) + "\r\n" + margin + "R-2       03.04.26  " +
                               vars::V_PAD("zweite", 40) + "\r\n" + rule + "\f";
  EXPECT_EQ(runtime::testing::TempDir::read("LISTE.TXT"), expected);
}

}  // namespace
}  // namespace app::invoices
