/*
 * Drives the export by queued keystrokes over data files the fixture fills, and checks the written
 * file and the screens. A test picks a chart with use_chart, fills customers, invoices and journal
 * with book_january, queues its keys with type and then calls the export or the menu. The main
 * test compares the batch byte for byte with lines written by hand, once per chart of accounts.
 * The others cover refused or empty periods, missing settings, the state of the customer file and
 * the deletion of the journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/einvoice/einvoice.h"
#include "app/export/export.h"
#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"
#include "app/shell/data_files.h"
#include "platform/dos_files.h"
#include "runtime/files.h"
#include "vars/vars.h"

namespace app::exports {
namespace {

using ::testing::HasSubstr;

const std::string& kEnter = openitems::testing::kEnter;
const std::string& kEsc = openitems::testing::kEsc;

// The column heading line of a posting batch of format version 13, Windows-1252.
const std::string kHeadings =
    "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;Kurs;Basis-Umsatz;"
    "WKZ Basis-Umsatz;Konto;Gegenkonto (ohne BU-Schl\xFCssel);BU-Schl\xFCssel;Belegdatum;"
    "Belegfeld 1;Belegfeld 2;Skonto;Buchungstext;Postensperre;Diverse Adressnummer;"
    "Gesch\xE4" "ftspartnerbank;Sachverhalt;Zinssperre;Beleglink;"
    "Beleginfo - Art 1;Beleginfo - Inhalt 1;Beleginfo - Art 2;Beleginfo - Inhalt 2;"
    "Beleginfo - Art 3;Beleginfo - Inhalt 3;Beleginfo - Art 4;Beleginfo - Inhalt 4;"
    "Beleginfo - Art 5;Beleginfo - Inhalt 5;Beleginfo - Art 6;Beleginfo - Inhalt 6;"
    "Beleginfo - Art 7;Beleginfo - Inhalt 7;Beleginfo - Art 8;Beleginfo - Inhalt 8;"
    "KOST1 - Kostenstelle;KOST2 - Kostenstelle;Kost-Menge;EU-Land u. UStID (Bestimmung);"
    "EU-Steuersatz (Bestimmung);Abw. Versteuerungsart;Sachverhalt L+L;"
    "Funktionserg\xE4nzung L+L;BU 49 Hauptfunktionstyp;BU 49 Hauptfunktionsnummer;"
    "BU 49 Funktionserg\xE4nzung;"
    "Zusatzinformation - Art 1;Zusatzinformation- Inhalt 1;Zusatzinformation - Art 2;"
    "Zusatzinformation- Inhalt 2;Zusatzinformation - Art 3;Zusatzinformation- Inhalt 3;"
    "Zusatzinformation - Art 4;Zusatzinformation- Inhalt 4;Zusatzinformation - Art 5;"
    "Zusatzinformation- Inhalt 5;Zusatzinformation - Art 6;Zusatzinformation- Inhalt 6;"
    "Zusatzinformation - Art 7;Zusatzinformation- Inhalt 7;Zusatzinformation - Art 8;"
    "Zusatzinformation- Inhalt 8;Zusatzinformation - Art 9;Zusatzinformation- Inhalt 9;"
    "Zusatzinformation - Art 10;Zusatzinformation- Inhalt 10;Zusatzinformation - Art 11;"
    "Zusatzinformation- Inhalt 11;Zusatzinformation - Art 12;Zusatzinformation- Inhalt 12;"
    "Zusatzinformation - Art 13;Zusatzinformation- Inhalt 13;Zusatzinformation - Art 14;"
    "Zusatzinformation- Inhalt 14;Zusatzinformation - Art 15;Zusatzinformation- Inhalt 15;"
    "Zusatzinformation - Art 16;Zusatzinformation- Inhalt 16;Zusatzinformation - Art 17;"
    "Zusatzinformation- Inhalt 17;Zusatzinformation - Art 18;Zusatzinformation- Inhalt 18;"
    "Zusatzinformation - Art 19;Zusatzinformation- Inhalt 19;Zusatzinformation - Art 20;"
    "Zusatzinformation- Inhalt 20;"
    "St\xFC" "ck;Gewicht;Zahlweise;Forderungsart;Veranlagungsjahr;Zugeordnete F\xE4lligkeit;"
    "Skontotyp;Auftragsnummer;Buchungstyp;USt-Schl\xFCssel (Anzahlungen);"
    "EU-Mitgliedstaat (Anzahlungen);Sachverhalt L+L (Anzahlungen);"
    "EU-Steuersatz (Anzahlungen);Erl\xF6skonto (Anzahlungen);Herkunft-Kz;Buchungs GUID;"
    "KOST-Datum;SEPA-Mandatsreferenz;Skontosperre;Gesellschaftername;Beteiligtennummer;"
    "Identifikationsnummer;Zeichnernummer;Postensperre bis;Bezeichnung SoBil-Sachverhalt;"
    "Kennzeichen SoBil-Buchung;Festschreibung;Leistungsdatum;Datum Zuord. Steuerperiode;"
    "F\xE4lligkeit;Generalumkehr;Steuersatz;Land;Abrechnungsreferenz;BVV-Position;"
    "EU-Mitgliedstaat u. UStID (Ursprung);EU-Steuersatz (Ursprung);Abw. Skontokonto\r\n";

// A booking line of 125 fields from the filled ones (field number, text as written).
std::string booking(const std::map<int, std::string>& filled) {
  std::string line;
  for (int n = 1; n <= 125; ++n) {
    // The separator goes before each field but the first, so 125 fields give 124 semicolons, even
    // when the last ones are empty.
    if (n > 1) line += ';';
    if (const auto it = filled.find(n); it != filled.end()) line += it->second;
  }
  return line + "\r\n";
}

// The fields of one line as written (quotes kept): semicolons inside quotes do not part.
std::vector<std::string> raw_fields(std::string_view line) {
  // Starts with one field, so that an empty field after the last semicolon is counted too.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    // A doubled quote flips the state twice and leaves it as it was, so "Schulz ""Bau""" stays one
    // field.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", p);
    // Text after the last CR LF is left out, so a line without its ending is missing from the
    // result.
    if (end == std::string::npos) break;
    out.push_back(bytes.substr(p, end - p));
    p = end + 2;
  }
  return out;
}

// The text of a quoted field with its doubled quotes undone.
std::string unquoted(const std::string& field) {
  std::string out;
  // Runs between the outer quotes; after an inner quote its twin is skipped, so "Schulz ""Bau"""
  // gives Schulz "Bau".
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    out += field[i];
    if (field[i] == '"') ++i;
  }
  return out;
}

// DATEV's format of the fields a booking line fills; every other field is left empty.
void expect_datev_fields(const std::string& line) {
  const std::vector<std::string> f = raw_fields(line);
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the field accesses
  // below within the vector.
  ASSERT_EQ(f.size(), 125u) << line;
  const std::map<int, std::regex> formats = {
      {1, std::regex(R"(^\d{1,10}[,]\d{2}$)")},
      {2, std::regex(R"(^["](S|H)["]$)")},
      {3, std::regex(R"(^["]([A-Z]{3})["]$)")},
      {7, std::regex(R"(^(\d{1,9})$)")},
      {8, std::regex(R"(^(\d{1,9})$)")},
      {10, std::regex(R"(^((0[1-9]|[12]\d|3[01])(0[1-9]|1[0-2]))$)")},
      {11, std::regex(R"(^(["][\w$%\-\/]{0,36}["])$)")},
      {14, std::regex(R"(^(["].*["])$)")},
  };
  for (int n = 1; n <= 125; ++n) {
    const std::string& v = f[static_cast<std::size_t>(n - 1)];
    // Fields without a format must be empty, so a value written one position off fails twice: at
    // the field it should fill and at the one it landed in.
    if (const auto it = formats.find(n); it != formats.end())
      EXPECT_TRUE(std::regex_match(v, it->second)) << "field " << n << ": " << v;
    else
      EXPECT_EQ(v, "") << "field " << n;
  }
  // The limit holds for the text itself, so the outer and doubled quotes are taken off before
  // counting.
  EXPECT_LE(unquoted(f[13]).size(), 60u);
}

void expect_datev_header(const std::string& line) {
  const std::vector<std::string> f = raw_fields(line);
  ASSERT_EQ(f.size(), 31u) << line;
  // Keyed by field number, counted from 1. Positions not listed here are covered by the byte
  // comparison in the main test.
  const std::map<int, std::string> formats = {
      {1, R"(^["]EXTF["]$)"},      {2, R"(^700$)"},           {3, R"(^21$)"},
      {4, R"(^["]Buchungsstapel["]$)"}, {5, R"(^13$)"},       {6, R"(^\d{17}$)"},
      {11, R"(^\d{4,7}$)"},        {12, R"(^\d{1,5}$)"},      {13, R"(^\d{8}$)"},
      {14, R"(^[4-8]$)"},          {15, R"(^\d{8}$)"},        {16, R"(^\d{8}$)"},
      {17, R"(^["].{0,30}["]$)"},  {19, R"(^1$)"},            {21, R"(^[01]$)"},
      {22, R"(^["][A-Z]{3}["]$)"}, {27, R"(^["]\d{2}["]$)"}};
  for (const auto& [n, format] : formats)
    EXPECT_TRUE(std::regex_match(f[static_cast<std::size_t>(n - 1)], std::regex(format)))
        << "header field " << n << ": " << f[static_cast<std::size_t>(n - 1)];
}

// One set of export settings together with the values the batch must then show. After the chart
// name, the settings list the accounts for full rate, reduced rate, categories G, K and AE, type
// three and the collective debtor.
struct Chart {
  const char* name;
  const char* settings;     // the settings file after its header line
  const char* category;     // e-invoice category of VAT key 2
  const char* fiscal_year;  // WJ-Beginn of January 2027
  const char* code;         // Sachkontenrahmen
  // The revenue accounts expected in the batch; key_two must be the one that belongs to category.
  const char* full, *reduced, *key_two, *type_three;
};

// The rows differ in more than account numbers. The first starts its fiscal year on 1 January and
// uses category G, hence 8120; the second starts on 1 July, so January 2027 belongs to the year
// begun on 01.07.2026, and uses category K, hence 4125 and not 4120.
const Chart kCharts[] = {
    {"SKR03", "29098\r\n55003\r\n01.01\r\n4\r\nSKR03\r\n8400\r\n8300\r\n8120\r\n8125\r\n8337\r\n8195\r\n10000\r\n",
     "G", "20270101", "03", "8400", "8300", "8120", "8195"},
    {"SKR04", "29098\r\n55003\r\n01.07\r\n4\r\nSKR04\r\n4400\r\n4300\r\n4120\r\n4125\r\n4337\r\n4185\r\n10000\r\n",
     "K", "20260701", "04", "4400", "4300", "4125", "4185"},
};

class PostingBatchTest : public openitems::testing::OpenItemsTest,
                         public ::testing::WithParamInterface<Chart> {
 protected:
  void SetUp() override {
    OpenItemsTest::SetUp();
    einvoice::LOAD_SELLER_DATA();
    // A date in February makes the export propose January 2027, the month book_january fills.
    vars::V_SET("datum", 1, "15.02.27");
  }

  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // buha is the name as the journal lines carry it, in CP437 (\x94 is ö), so that a customer can
  // be found from a journal entry by name.
  static void customer(const std::string& such, const std::string& id, const std::string& buha) {
    recfiles::XSAM& f = xsam_file(kCustomerFile);
    f.CLEARVARS();
    vars::V_SET("ku_such", 1, such);
    vars::V_SET("ku_id", 1, id);
    vars::V_SET("ku_buha", 1, buha);
    f.ADDREC();
    ASSERT_EQ(f.error_code(), 0);
  }

  static void archived(const std::string& nr, const std::string& kuid, const std::string& type) {
    recfiles::XSAM& f = xsam_file(kInvoiceFile);
    f.CLEARVARS();
    vars::V_SET("re_nr", 1, nr);
    vars::V_SET("re_kuid", 1, kuid);
    vars::V_SET("re_mwstyp", 1, type);
    f.ADDREC();
    ASSERT_EQ(f.error_code(), 0);
  }

  // The second character of the marker decides the document text: 'R' gives RECHNUNG, another one
  // GUTSCHRIFT. Amounts are passed with their sign, so a credit note has negative ones.
  static void journal(const char* marker, const std::string& nr, const std::string& date,
                      const std::string& name, double final_amount, std::array<double, 3> base,
                      std::array<double, 3> vat) {
    openitems::JournalLine l;
    l.marker = marker;
    l.number = nr;
    l.date = date;
    l.name = name;
    l.document = std::string(marker[1] == 'R' ? "RECHNUNG " : "GUTSCHRIFT ") + nr;
    l.final_amount = final_amount;
    l.base = base;
    l.vat = vat;
    openitems::append_journal_line(l);
  }

  // A month of bookings: an invoice at two rates whose rates miss its final amount by a cent,
  // a credit note, an invoice to a name two customers share, a type 3 invoice, one to a
  // recipient typed by hand; and one invoice each in the months before and after.
  void book_january() {
    customer("MEIER", "12", "Meier & S\x94hne");
    customer("SCHULZ", "7", "Schulz \"Bau\"");
    // With two customers of this name the name settles nothing, so A1006 is expected on the
    // collective debtor 10000.
    customer("DOPPELT1", "30", "Doppelt GmbH");
    customer("DOPPELT2", "31", "Doppelt GmbH");
    // The ways to a customer number differ: A 1001 has it in an open item, A1003 in an archived
    // invoice. A1002 has neither, so its expected debtor 10012 has to come from the name.
    add({.nr = "A 1001", .betrag = "1404.01", .kuid = "12"});
    archived("A1003", "7", "13");
    // Dated the day before the exported month, as A1005 below is dated the day after it; both
    // check the edges of the period.
    journal("~R", "A0999", "31.12.26", "Meier & S\x94hne", 119, {100, 0, 0}, {19, 0, 0});
    // 1000 + 190 and 200 + 14 add up to 1404.00, a cent short; the batch must show 214,01 at the
    // second rate.
    journal("~R", "A 1001", "05.01.27", "Meier & S\x94hne", 1404.01, {1000, 200, 0}, {190, 14, 0});
    journal("~G", "A1002", "12.01.27", "Meier & S\x94hne", -119, {-100, 0, 0}, {-19, 0, 0});
    journal("~R", "A1006", "15.01.27", "Doppelt GmbH", 119, {100, 0, 0}, {19, 0, 0});
    journal("~R", "A1003", "20.01.27", "Schulz \"Bau\"", 500, {0, 0, 500}, {0, 0, 0});
    // No customer has this name, so the collective debtor is expected; the amount stands at the
    // third rate and tests the category's account.
    journal("~R", "A1004", "31.01.27", "Direktfakturierung", 300, {0, 0, 300}, {0, 0, 0});
    journal("~R", "A1005", "01.02.27", "Meier & S\x94hne", 119, {100, 0, 0}, {19, 0, 0});
  }

  // Has to run before the export, which takes both the settings file and the category of VAT key 2
  // from here.
  void use_chart(const Chart& c) {
    write("2_EXPO.DAT", std::string("KORV+ Export\r\n") + c.settings);
    vars::V_SET("er_kat2", 1, c.category);
  }
};

TEST_P(PostingBatchTest, AMonthOfTheJournalIsTheHandWrittenBatch) {
  const Chart& c = GetParam();
  use_chart(c);
  book_january();
  type({kEnter, kEnter, kEnter});  // the proposed period, then the box
  tax_advisor_export();
  // Keys left over would mean that a prompt did not appear, so this checks the course of the
  // dialog as well.
  EXPECT_EQ(console.keys_left(), 0u);
  const std::string name = "EXTF_Buchungsstapel_20270101_20270131.csv";
  ASSERT_TRUE(runtime::FILE_EXISTS(name));
  const std::string bytes = app::testing::file_bytes(name);
  const std::vector<std::string> lines = lines_of(bytes);
  // Stops the test before lines[0] is read from an empty file.
  ASSERT_GE(lines.size(), 1u);
  expect_datev_header(lines[0]);
  // The creation time is the clock's: taken from the file after its format was checked.
  const std::string created = raw_fields(lines[0])[5];

  // Spelled out instead of built with the export's own functions, so that an error in those cannot
  // hide in the expected text as well.
  const std::string header = "\"EXTF\";700;21;\"Buchungsstapel\";13;" + created +
                             ";;\"\";\"\";\"\";29098;55003;" + c.fiscal_year +
                             ";4;20270101;20270131;\"Rechnungen 01.01.27-31.01.27\";\"\";1;0;0;"
                             "\"EUR\";;\"\";;;\"" + c.code + "\";;;\"\";\"\"\r\n";
  const auto line = [](const char* amount, const char* side, const char* debtor,
                       const char* revenue, const char* date, const char* document,
                       const char* text) {
    return booking({{1, amount}, {2, side}, {3, "\"EUR\""}, {7, debtor}, {8, revenue},
                    {10, date}, {11, document}, {14, text}});
  };
  // Journal order is kept. A 1001 gives two lines, one per rate, and the entries of December and
  // February must be absent.
  const std::string expected =
      header + kHeadings +
      line("1190,00", "\"S\"", "10012", c.full, "0501", "\"A-1001\"", "\"Meier & S\xF6hne\"") +
      line("214,01", "\"S\"", "10012", c.reduced, "0501", "\"A-1001\"", "\"Meier & S\xF6hne\"") +
      line("119,00", "\"H\"", "10012", c.full, "1201", "\"A1002\"", "\"Meier & S\xF6hne\"") +
      line("119,00", "\"S\"", "10000", c.full, "1501", "\"A1006\"", "\"Doppelt GmbH\"") +
      line("500,00", "\"S\"", "10007", c.type_three, "2001", "\"A1003\"",
           "\"Schulz \"\"Bau\"\"\"") +
      line("300,00", "\"S\"", "10000", c.key_two, "3101", "\"A1004\"", "\"Direktfakturierung\"");
  EXPECT_EQ(bytes, expected);
  // Starts at 2 to pass over the header and the column headings.
  for (std::size_t i = 2; i < lines.size(); ++i) expect_datev_fields(lines[i]);
  EXPECT_THAT(screens().back(), HasSubstr(name));
}

// The chart's name becomes the end of the test name, which GoogleTest limits to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Charts, PostingBatchTest, ::testing::ValuesIn(kCharts),
                         [](const auto& chart) { return std::string(chart.param.name); });

// A suite of its own for tests without a parameter: under TEST_F there is no GetParam, so they
// take a row of kCharts directly or write no settings at all.
class PostingBatchPeriodTest : public PostingBatchTest {};

TEST_F(PostingBatchPeriodTest, AMonthWithoutBookingsWritesNoFile) {
  use_chart(kCharts[0]);
  book_january();
  vars::V_SET("datum", 1, "02.04.27");  // proposes March
  type({kEnter, kEnter, kEnter});
  tax_advisor_export();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_FALSE(runtime::FILE_EXISTS("EXTF_Buchungsstapel_20270301_20270331.csv"));
  EXPECT_THAT(screens().back(), HasSubstr("Im Zeitraum gibt es keine"));
}

TEST_F(PostingBatchPeriodTest, APeriodAcrossTwoFiscalYearsIsRefused) {
  use_chart(kCharts[1]);  // the fiscal year begins on 1 July
  book_january();
  // June lies in the fiscal year begun on 01.07.2026, July in the next one. Esc leaves the mask
  // after the refusal.
  type({"01.06.27", kEnter, "31.07.27", kEnter, kEsc});
  tax_advisor_export();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("Wirtschaftsjahr liegen."));
  // Searched by pattern, so that a batch under another period's name would be noticed too.
  EXPECT_TRUE(platform::find_entries("EXTF_*").empty());
}

TEST_F(PostingBatchPeriodTest, MissingConsultantNumbersAreNamedAndNothingIsWritten) {
  book_january();  // no settings file: the defaults have no consultant and client numbers
  // A single key is enough: the message comes before the period is asked for.
  type({kEnter});
  tax_advisor_export();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_THAT(screens().back(), HasSubstr("Berater- und Mandantennummer"));
  EXPECT_TRUE(platform::find_entries("EXTF_*").empty());
}

// The lookups of the export leave the customer file on the record the invoice entry chose,
// with the values it holds, so that booking writes the turnover to the right customer.
TEST_F(PostingBatchPeriodTest, TheCustomerFileStaysOnTheChosenCustomer) {
  use_chart(kCharts[0]);
  book_january();
  recfiles::XSAM& f = xsam_file(kCustomerFile);
  f.SUCHE(1, vars::V_PAD("SCHULZ", 10));
  ASSERT_EQ(f.error_code(), 0);
  // The new value exists only in the variable. Had the export read the record again, it would be
  // lost.
  vars::V_SET("ku_umsatz", 1, "77.00");  // changed, not yet written
  type({kEnter, kEnter, kEnter});
  tax_advisor_export();
  EXPECT_EQ(vars::V_GET("ku_such", 1), vars::V_PAD("SCHULZ", 10));
  EXPECT_EQ(vars::V_GETREAL("ku_umsatz", 1), 77.0);
  // Writes to the record the file stands on. If the export's lookups had moved it, the turnover
  // would land at another customer, which the two searches below would show.
  f.REWRITE();
  ASSERT_EQ(f.error_code(), 0);
  f.SUCHE(1, vars::V_PAD("SCHULZ", 10));
  EXPECT_EQ(vars::V_GETREAL("ku_umsatz", 1), 77.0);
  f.SUCHE(1, vars::V_PAD("MEIER", 10));
  EXPECT_EQ(vars::V_GETREAL("ku_umsatz", 1), 0.0);
}

// The journal's printer lists offer the export; printing the journal then warns of the lines
// that never went to the tax advisor before it offers to delete the data, and deleting it
// forgets which lines were exported.
class JournalDeletionTest : public PostingBatchTest {
 protected:
  void export_print_and_delete(const Chart& chart, const std::string& from, const std::string& to,
                               bool warns) {
    use_chart(chart);
    book_january();
    // Has to come before the menu is opened, because it adds the entry "3" that is chosen below.
    register_exports();
    job_to_file(6, "RJ.TXT");
    // Printer lists, the export with its period and its box; the journal without VAT detail.
    type({"2", "3", from, kEnter, to, kEnter, kEnter, "2", "n"});
    // The warning waits for a key of its own. A warning that appears or stays away unexpectedly
    // shifts the keys after it, and the checks below fail.
    if (warns) type({kEnter});
    type({"j", "0", "0"});
    openitems::open_items_menu();
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(screens_with("Die Daten jetzt").size(), 1u);
    // Both files have to go together: a list of exported lines must not outlive the journal it
    // describes.
    EXPECT_FALSE(runtime::FILE_EXISTS("WG_RJ.DAT"));
    EXPECT_FALSE(runtime::FILE_EXISTS("2_EXPB.DAT"));
  }
};

TEST_F(JournalDeletionTest, LinesOutsideTheExportedMonthAreCountedInTheWarning) {
  export_print_and_delete(kCharts[0], "01.01.27", "31.01.27", true);
  EXPECT_TRUE(runtime::FILE_EXISTS("EXTF_Buchungsstapel_20270101_20270131.csv"));
  // Of the seven journal lines five are dated in January, leaving A0999 and A1005. Journal lines
  // are counted, not postings, so A 1001 counts once despite its two rates.
  EXPECT_EQ(screens_with("Achtung: 2 Buchungen wurden noch").size(), 1u);
}

TEST_F(JournalDeletionTest, AJournalExportedWholeIsDeletedWithoutWarning) {
  // The fiscal year of this chart begins in July, so December to February is one period.
  export_print_and_delete(kCharts[1], "01.12.26", "28.02.27", false);
  EXPECT_TRUE(runtime::FILE_EXISTS("EXTF_Buchungsstapel_20261201_20270228.csv"));
  EXPECT_TRUE(screens_with("Achtung").empty());
}

}  // namespace
}  // namespace app::exports
