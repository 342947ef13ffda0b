// The record selection dialog on a small customer file: positioning with a search term,
// paging with the cursor keys, ENTER and ESC, and the ways it ends with an error.
#include "recfiles/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/masks.h"
#include "platform/cp437.h"
#include "recfiles/recfiles.h"
#include "recfiles/screen/screen.h"
#include "runtime/keys.h"
#include "runtime/long_text.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace recfiles {
namespace {

namespace key = runtime::key;

const std::string kEnter = "\r", kEsc = "\x1b";
const std::string kUp = key::extended(key::kUp), kDown = key::extended(key::kDown),
                  kPgUp = key::extended(key::kPgUp), kPgDn = key::extended(key::kPgDn),
                  kHome = key::extended(key::kHome), kEnd = key::extended(key::kEnd),
                  kF5 = key::extended(63);

const char* const kSearchMask = "Kunde suchen:\\\\ Suchbegriff:>|ku_such]< \\\\";
const char* const kRecordMask =
    " Kunde: \\\\ |ku_such] \\\\ |ku_adr[1] \\ |ku_adr[2] \\ |ku_adr[3] \\ |ku_adr[4] \\ "
    "|ku_adr[5] \\ |ku_adr[6] \\\\";

// The record box: 42 wide at column 19, its title row 10; the key on row 12, the first
// address line on row 14.
constexpr int kKeyRow = 12, kNameRow = 14, kBoxColumn = 19;

class SelectTest : public vars::testing::VarsTest {
 protected:
  void SetUp() override {
    VarsTest::SetUp();
    masks::masked2_start();
    install_screen_progress();  // the report boxes as the program shows them
    vars::V_DEFLIST("ku_such|S20],ku_nr|N5],ku_adr|S40[6]");
  }

  // A customer file holding the given keys, each with a name in the first address line.
  void create(const std::vector<std::string>& keys) {
    runtime::LongText& fields = runtime::long_text_buffer(1);
    runtime::LONG_TEXT_SET(fields, "ku_such,ku_nr,ku_adr");
    file.INIT("ku_such", fields, "2_KUND.DAT", "KORV+ Kunden", 20, true);
    ASSERT_EQ(file.error_code(), 0);
    file.OPEN_IO(false);
    ASSERT_EQ(file.error_code(), 0);
    int nr = 1;
    for (const auto& k : keys) {
      file.CLEARVARS();
      vars::V_SET("ku_such", 0, k);
      vars::V_SET("ku_nr", 0, std::to_string(nr++));
      vars::V_SET("ku_adr", 1, "Firma " + k);
      file.ADDREC();
      ASSERT_EQ(file.error_code(), 0) << k;
    }
    file.CLEARVARS();
  }
  void create_customers() { create({"SCHMIDT", "MEIER", "MAYER", "MUELLER", "MEIERHOF"}); }

  void select() { SELECT(file, 1, kSearchMask, kRecordMask); }

  // The customer key the record box showed at each wait for a key while browsing.
  std::vector<std::string> keys_shown() const {
    std::vector<std::string> shown;
    for (const auto& image : console.images_at_waits()) {
      if (cell_text(image, 2, 0, 80).find(" Datensatz ausw"_cp) == std::string::npos) continue;
      std::string k = cell_text(image, kKeyRow, kBoxColumn + 1, 20);
      k.erase(k.find_last_not_of(' ') + 1);
      shown.push_back(k);
    }
    return shown;
  }

  static std::string cell_text(const std::vector<std::uint8_t>& image, int r, int c, int n) {
    std::string t;
    for (int i = c; i < c + n && i < 80; ++i)
      t.push_back(static_cast<char>(image[static_cast<std::size_t>(2 * (r * 80 + i))]));
    return t;
  }
  std::string seen(int r, int c = 0, int n = 80) const {
    return cell_text(console.images_at_waits().back(), r, c, n);
  }

  runtime::testing::TempDir dir;
  XSAM file;
};

TEST_F(SelectTest, SearchTermPositionsAndTheKeysPage) {
  struct Case {
    const char* name;
    std::string term;
    std::vector<std::string> keys;   // while the record box is shown, ENTER last
    std::vector<std::string> shown;  // the key in the record box at each of those waits
  };
  const Case cases[] = {
      {"PartialTerm", "ME", {kEnter}, {"MEIER"}},
      {"TermBetweenKeys", "MF", {kEnter}, {"MUELLER"}},
      {"LowerCaseIsAnotherKey", "m", {kEnter}, {}},  // sorts after every upper-case key
      {"EmptyTermStartsAtFirst", "", {kEnter}, {"MAYER"}},
      {"DownAndPgDn", "ME", {kDown, kPgDn, kEnter}, {"MEIER", "MEIERHOF", "MUELLER"}},
      {"UpAndPgUp", "MU", {kUp, kPgUp, kEnter}, {"MUELLER", "MEIERHOF", "MEIER"}},
      {"UpOnFirstRecordDoesNothing", "", {kUp, kPgUp, kEnter}, {"MAYER", "MAYER", "MAYER"}},
      {"DownOnLastRecordDoesNothing", "S", {kDown, kPgDn, kEnter}, {"SCHMIDT", "SCHMIDT", "SCHMIDT"}},
      {"HomeAndEnd", "MEIERH", {kEnd, kHome, kDown, kEnter}, {"MEIERHOF", "SCHMIDT", "MAYER", "MEIER"}},
      {"OtherKeysIgnored", "MA", {"x", " ", kF5, key::extended(key::kLeft), kEnter},
       {"MAYER", "MAYER", "MAYER", "MAYER", "MAYER"}},
  };
  create_customers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shown.empty()) {
      // No key at or after the term: the report box, then the end with its error.
      console.type_text(c.term);
      console.type({kEnter, " "});
      select();
      EXPECT_EQ(file.error_code(), xsam_error::kKeyNotFound);
      EXPECT_EQ(console.keys_left(), 0u);
      continue;
    }
    vars::V_SET("ku_such", 0, "SCHMIDT");  // the dialog starts from an empty term
    const std::size_t shown_before = keys_shown().size();
    console.type_text(c.term);
    console.type_key(kEnter);
    for (const auto& k : c.keys) console.type_key(k);
    select();
    ASSERT_EQ(file.error_code(), 0);
    EXPECT_EQ(console.keys_left(), 0u);
    std::vector<std::string> shown = keys_shown();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shown_before));
    EXPECT_EQ(shown, c.shown);
    // The record last shown is the current one, with its values in the variables.
    EXPECT_TRUE(file.has_current());
    EXPECT_EQ(runtime::TRIM(vars::V_GET("ku_such", 0)), c.shown.back());
    EXPECT_EQ(runtime::TRIM(vars::V_GET("ku_adr", 1)), "Firma " + c.shown.back());
    EXPECT_EQ(seen(kNameRow, kBoxColumn + 1, 40), vars::V_GET("ku_adr", 1));
  }
}

TEST_F(SelectTest, HelpBoxAndRecordBoxOnScreen) {
  create_customers();
  console.type({"M", kEnter, kEnter});
  select();
  ASSERT_EQ(file.error_code(), 0);
  // The help box at row 2: title on the top edge, the key lines on rows 4 and 5 with the
  // key names in colour 10.
  EXPECT_NE(seen(2).find(" Datensatz auswählen"_cp), std::string::npos);
  const std::string keys_line(" [▲] [▼] Blättern  [ESC] Abbrechen  [◄┘] Bestätigen "_cp);
  ASSERT_EQ(keys_line.substr(0, 8), " [\x1E] [\x1F]");
  ASSERT_EQ(keys_line.substr(36, 4), "[\x11\xD9]");
  const std::size_t at = seen(4).find(std::string(" [\x1E] [\x1F] Bl"));
  ASSERT_NE(at, std::string::npos) << seen(4);
  EXPECT_EQ(seen(4, static_cast<int>(at), static_cast<int>(keys_line.size())), keys_line);
  const auto& image = console.images_at_waits().back();
  auto attr = [&](int r, int c) { return image[static_cast<std::size_t>(2 * (r * 80 + c) + 1)]; };
  const int esc_column = static_cast<int>(seen(4).find("ESC"));
  runtime::USE_ROLE(10);
  const int highlight = runtime::ctx().rt.attribute;
  runtime::USE_ROLE(7);
  const int text = runtime::ctx().rt.attribute;
  EXPECT_EQ(attr(4, esc_column), highlight);
  EXPECT_EQ(attr(4, esc_column - 1), text);
  EXPECT_NE(seen(5).find(" [POS1] Erster Datensatz  [ENDE] Letzter Datensatz "), std::string::npos);
  // The record box at row 10.
  EXPECT_NE(seen(10).find(" Kunde: "), std::string::npos);
  EXPECT_EQ(seen(kKeyRow, kBoxColumn, 22), " MAYER" + std::string(16, ' '));
}

TEST_F(SelectTest, EscInTheSearchMaskShowsNoRecord) {
  create_customers();
  console.type({"M", kEsc});
  select();
  EXPECT_EQ(file.error_code(), 27);
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_TRUE(keys_shown().empty());
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(runtime::row_text(r).find("Datensatz ausw"), std::string::npos) << r;
  EXPECT_EQ(masks::STANDARDMASKE().status, 27);
  // The report after ESC shows nothing.
  XSAM_REPORT(file);
  EXPECT_EQ(console.images_at_waits().size(), 2u);
}

TEST_F(SelectTest, EscWhileBrowsing) {
  create_customers();
  console.type({kEnter, kDown, kEsc});
  select();
  EXPECT_EQ(file.error_code(), 27);
  EXPECT_EQ(keys_shown(), (std::vector<std::string>{"MAYER", "MEIER"}));
}

TEST_F(SelectTest, EmptyFileEndsAfterTheErrorBox) {
  create({});
  console.type({kEnter, " "});
  select();
  EXPECT_EQ(file.error_code(), xsam_error::kEmpty);
  EXPECT_EQ(console.keys_left(), 0u);
  // The last wait was the report box.
  bool shown = false;
  for (int r = 0; r < 25; ++r) shown = shown || seen(r).find("Datei ist Leer!") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(keys_shown().empty());
}

TEST_F(SelectTest, ErrorsBeforeAnyDialog) {
  {
    XSAM closed;
    SELECT(closed, 1, kSearchMask, kRecordMask);
    EXPECT_EQ(closed.error_code(), xsam_error::kNotOpen);
    EXPECT_EQ(closed.error_source(), "SELECT");
  }
  create_customers();
  for (int index : {0, 2}) {
    SELECT(file, index, kSearchMask, kRecordMask);
    EXPECT_EQ(file.error_code(), xsam_error::kBadIndex);
    EXPECT_EQ(file.error_argument(), std::to_string(index));
    EXPECT_EQ(file.error_source(), "SELECT");
  }
  EXPECT_TRUE(console.images_at_waits().empty());
}

TEST_F(SelectTest, MaskFailuresBecomeTheErrorCode) {
  create_customers();
  // A search mask that does not parse: no key is asked for.
  SELECT(file, 1, "Suche\\>|ku_nix]<\\", kRecordMask);
  EXPECT_EQ(file.error_code(), masks::kUnknownVariable);
  EXPECT_TRUE(console.images_at_waits().empty());
  // The mask reports its own status through the file's report.
  console.type({" "});
  XSAM_REPORT(file);
  bool named = false;
  for (int r = 0; r < 25; ++r) named = named || seen(r).find("'ku_nix'") != std::string::npos;
  EXPECT_TRUE(named);

  // A search mask without an editable field cannot be edited.
  SELECT(file, 1, "Suche\\ nur Text \\", kRecordMask);
  EXPECT_EQ(file.error_code(), masks::kNoEditableField);

  // A record mask that does not parse, after the search.
  console.type({kEnter});
  SELECT(file, 1, kSearchMask, "Kunde\\ |ku_adr[7] \\");
  EXPECT_EQ(file.error_code(), masks::kIndexOutOfRange);
  EXPECT_EQ(console.keys_left(), 0u);

  // A record mask too wide for the screen.
  console.type({kEnter});
  SELECT(file, 1, kSearchMask, "Kunde\\" + std::string(81, '-') + "\\");
  EXPECT_EQ(file.error_code(), masks::kTooWide);
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(SelectTest, MasksFromLongTexts) {
  create_customers();
  runtime::LongText& search = runtime::long_text_buffer(2);
  runtime::LongText& record = runtime::long_text_buffer(3);
  runtime::LONG_TEXT_SET(search, kSearchMask);
  runtime::LONG_TEXT_SET(record, kRecordMask);
  console.type_text("MEIERH");
  console.type({kEnter, kEnter});
  SELECT(file, 1, search, record);
  EXPECT_EQ(file.error_code(), 0);
  EXPECT_EQ(keys_shown(), std::vector<std::string>{"MEIERHOF"});
}

}  // namespace
}  // namespace recfiles
