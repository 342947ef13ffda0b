/*
 * Sends records through export_csv and reads the files back with a CSV reader written here, so the
 * tests compare cells after the quoting is undone. The values go in as CP437 through the shared
 * variables and ADDREC, and are expected back as UTF-8. Each test starts with the toolkit running
 * and the data files open. Its key has to be queued before the export, which ends in a box that
 * waits for one.
 */
#include "app/shell/csv_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "platform/cp437.h"
#include "runtime/files.h"
#include "vars/vars.h"

namespace app {
namespace {

using ::testing::HasSubstr;

// A CSV reader as a spreadsheet reads the files: a byte-order mark first, semicolons between
// fields, fields in quotes may hold semicolons, line breaks and doubled quotes, lines end in
// CR LF.
std::vector<std::vector<std::string>> read_csv(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::vector<std::string>> rows;
  // A line with n semicolons has n + 1 fields, so a row starts with one empty field and each
  // semicolon adds the next.
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote has to be tried before the closing one: "a""b" in the file gives a"b,
      // while the other order would end the field after the a.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      // The quote itself is not stored; until the closing one, semicolons and line breaks are
      // plain text.
      quoted = true;
    } else if (c == ';') {
      row.emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.push_back(row);
      // Back to one empty field, the same state as before the first line. A text that ends in CR
      // LF leaves the row like this, which is what the check after the loop compares with.
      row.assign(1, "");
      ++i;
    } else {
      row.back() += c;
    }
  }
  EXPECT_EQ(row, std::vector<std::string>(1)) << "text after the last line end";
  return rows;
}

// A record: its values by variable name and element, as typed (CP437).
using Record = std::map<std::pair<std::string, int>, std::string>;

// Returns void because a fatal gtest assertion needs that; a failed one ends this helper, not the
// calling test.
void add(int which, const Record& r) {
  recfiles::XSAM& f = xsam_file(which);
  // Without this, fields that the record does not name would keep the values of the record added
  // before.
  f.CLEARVARS();
  for (const auto& [field, value] : r) vars::V_SET(field.first, field.second, value);
  f.ADDREC();
  ASSERT_EQ(f.error_code(), 0);
}

// The heading of a file from its fields and element counts, written out as the rule says.
std::vector<std::string> heading(const std::vector<std::pair<std::string, int>>& fields) {
  // A count of 2 for ku_tel gives ku_tel[1] and ku_tel[2]; a count of 1 gives the bare name
  // without an index.
  std::vector<std::string> out;
  for (const auto& [name, count] : fields)
    for (int k = 1; k <= count; ++k)
      out.push_back(count > 1 ? name + "[" + std::to_string(k) + "]" : name);
  return out;
}

class CsvExportTest : public testing::AppTest {
 protected:
  void SetUp() override {
    // This override replaces the base one, so the call is needed to start the toolkit, and it
    // comes before the data files are set up.
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
  }
  // gtest runs this before it destroys the fixture's members, so the files are closed while the
  // console's context and the directory still exist.
  void TearDown() override { CLOSE_DATA_FILES(); }

  // Exports the file and reads it back.
  std::vector<std::vector<std::string>> exported(int which, const std::string& name) {
    // Queued ahead because the closing box waits inside export_csv. One key is enough for one box,
    // and the check for keys left shows that it was taken.
    console.type_key("\r");
    export_csv(xsam_file(which), name, "Export (CSV):");
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_THAT(screen_at_wait(), HasSubstr("Die Datei " + name));
    return read_csv(testing::file_bytes(name));
  }
};

// Every field of every record comes back as the record holds it, in the order of the key;
// texts keep umlauts, semicolons and quotes, amounts have a decimal comma, zero amounts
// (blank in the record) are empty.
TEST_F(CsvExportTest, EachFileReadsBackToItsRecords) {
  const std::vector<std::string> blank6(6), blank3(3);
  {
    SCOPED_TRACE("customers");
    // SCHULZ is added before MEIER but expected after it, which shows that the rows follow the key
    // and not the order of entry. The first address line holds both a semicolon and quotes, so in
    // the file it reads "Schulz ""Bau""; Abbruch".
    add(kCustomerFile, {{{"ku_such", 1}, "SCHULZ"}, {{"ku_typ", 1}, "3"}, {{"ku_id", 1}, "7"},
                        {{"ku_adr", 1}, "Schulz \"Bau\"; Abbruch"}, {{"ku_adr", 2}, "Gr\x81ner Weg 2"},
                        {{"ku_umsatz", 1}, "1234.5"}, {{"ku_buha", 1}, "Schulz"}});
    // The bytes are CP437: \x94 is ö, \x84 is ä and \xE1 is ß. The literal is split before the
    // last e because a hex escape takes in every hex digit that follows, and e is one.
    add(kCustomerFile, {{{"ku_such", 1}, "MEIER"}, {{"ku_id", 1}, "12"},
                        {{"ku_adr", 1}, "Meier & S\x94hne"}, {{"ku_tel", 2}, "0221 12345"},
                        {{"ku_anrede", 1}, "Sehr geehrte Frau M\x84rz,"},
                        {{"ku_buha", 1}, "Meier"}, {{"ku_bem", 3}, "Stra\xE1" "e"}});
    const auto rows = exported(kCustomerFile, "KUNDEN.CSV");
    ASSERT_EQ(rows.size(), 3u);
    // The counts add up to 17 columns, and each expected row below lists 17 cells, blank elements
    // included.
    EXPECT_EQ(rows[0], heading({{"ku_such", 1}, {"ku_typ", 1}, {"ku_id", 1}, {"ku_adr", 6},
                                {"ku_tel", 2}, {"ku_umsatz", 1}, {"ku_anrede", 1},
                                {"ku_buha", 1}, {"ku_bem", 3}}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"MEIER", "", "12", "Meier & Söhne", "", "", "",
                                                 "", "", "", "0221 12345", "",
                                                 "Sehr geehrte Frau März,", "Meier", "", "",
                                                 "Straße"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"SCHULZ", "3", "7", "Schulz \"Bau\"; Abbruch",
                                                 "Grüner Weg 2", "", "", "", "", "", "",
                                                 "1234,50", "", "Schulz", "", "", ""}));
  }
  {
    SCOPED_TRACE("articles");
    // Typed amounts come back with two decimals, 2.5 as 2,50 and -3 as -3,00, while ar_mws stays 1
    // because it is no amount. The literal is split since the b of "bel" would count as a hex
    // digit.
    add(kArticleFile, {{{"ar_nr", 1}, "200"}, {{"ar_typ", 1}, "2"}, {{"ar_bez", 1}, "D\x81" "bel 8 mm"},
                       {{"ar_ein", 1}, "Pck"}, {{"ar_netto", 1}, "2.5"}, {{"ar_brutto", 1}, "2.98"},
                       {{"ar_ek", 1}, "1"}, {{"ar_mws", 1}, "1"}, {{"ar_mindest", 1}, "10"},
                       {{"ar_bestand", 1}, "-3"}});
    // A text that begins and ends with a quote stands in the file with three on each side: the
    // enclosing one and the doubled one.
    add(kArticleFile, {{{"ar_nr", 1}, "100"}, {{"ar_bez", 1}, "Schraube; verzinkt"},
                       {{"ar_bez", 3}, "\"Spax\""}, {{"ar_bem", 2}, "L\x84nge 40"}});
    const auto rows = exported(kArticleFile, "ARTIKEL.CSV");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], heading({{"ar_nr", 1}, {"ar_bez", 3}, {"ar_ein", 1}, {"ar_netto", 1},
                                {"ar_brutto", 1}, {"ar_mws", 1}, {"ar_bem", 3}, {"ar_typ", 1},
                                {"ar_ek", 1}, {"ar_mindest", 1}, {"ar_bestand", 1}}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"100", "Schraube; verzinkt", "", "\"Spax\"", "",
                                                 "", "", "", "", "Länge 40", "", "", "", "",
                                                 ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"200", "Dübel 8 mm", "", "", "Pck", "2,50",
                                                 "2,98", "1", "", "", "", "2", "1,00", "10,00",
                                                 "-3,00"}));
  }
  {
    SCOPED_TRACE("open items");
    // Only two of the four ma_dat elements are set; the other two must still appear as empty
    // cells, or the columns after them would shift.
    add(kOpenItemFile, {{{"ma_nr", 1}, "A1002"}, {{"ma_kuid", 1}, "12"},
                        {{"ma_adr", 1}, "Meier & S\x94hne"}, {{"ma_stat", 1}, "1"},
                        {{"ma_dat", 1}, "20.01.27"}, {{"ma_dat", 2}, "03.02.27"},
                        {{"ma_vom", 1}, "05.01.27"}, {{"ma_betrag", 1}, "1404.01"},
                        {{"ma_buhaid", 1}, "Meier"}});
    // Covers a negative amount, -20 read back as -20,00, and an item without a customer number,
    // whose ma_kuid cell stays empty.
    add(kOpenItemFile, {{{"ma_nr", 1}, "A1001"}, {{"ma_adr", 1}, "Bar; \"direkt\""},
                        {{"ma_bem", 1}, "Gr\x81\xE1" "e"}, {{"ma_vom", 1}, "04.01.27"},
                        {{"ma_betrag", 1}, "-20"}});
    const auto rows = exported(kOpenItemFile, "OFFENE_POSTEN.CSV");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], heading({{"ma_nr", 1}, {"ma_kuid", 1}, {"ma_adr", 6}, {"ma_stat", 1},
                                {"ma_dat", 4}, {"ma_bem", 3}, {"ma_vom", 1}, {"ma_betrag", 1},
                                {"ma_anrede", 1}, {"ma_buhaid", 1}}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"A1001", "", "Bar; \"direkt\"", "", "", "", "", "",
                                                 "", "", "", "", "", "Grüße", "", "", "04.01.27",
                                                 "-20,00", "", ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"A1002", "12", "Meier & Söhne", "", "", "", "",
                                                 "", "1", "20.01.27", "03.02.27", "", "", "", "",
                                                 "", "05.01.27", "1404,01", "", "Meier"}));
  }
}

TEST_F(CsvExportTest, AnEmptyFileWritesNoCsvFile) {
  // The box about missing data waits for a key as well, so one is queued here too.
  console.type_key("\r");
  export_csv(xsam_file(kCustomerFile), "KUNDEN.CSV", "Export (CSV):");
  EXPECT_EQ(console.keys_left(), 0u);
  // export_csv returns after that box, before it would write, so not even a file with just the
  // heading appears.
  EXPECT_FALSE(runtime::FILE_EXISTS("KUNDEN.CSV"));
  EXPECT_THAT(screen_at_wait(), HasSubstr("keine Daten"));
}

}  // namespace
}  // namespace app
