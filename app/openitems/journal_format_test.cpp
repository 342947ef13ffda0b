#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/openitems/openitems.h"
#include "app/openitems/openitems_testing.h"
#include "runtime/numbers.h"
#include "runtime/startup.h"
#include "tests/support/text_columns.h"

namespace app::openitems {
namespace {

using test_text::pad;

JournalLine invoice() {
  JournalLine l;
  l.marker = std::string(kInvoiceMarker);
  l.number = "00000123";
  l.date = "24.12.26";
  l.name = "Muster GmbH";
  l.document = "RECHNUNG 00000123";
  l.final_amount = 119;
  l.base = {100, 0, 0};
  l.vat = {19, 0, 0};
  return l;
}

// The line of invoice() written out by hand, field by field.
const std::string kInvoiceText = "~R00000123" "24.12.26" + pad("Muster GmbH", 40) +
                                 pad("RECHNUNG 00000123", 40) + "     119.00" "     100.00" +
                                 "       0.00" "       0.00" "      19.00" "       0.00" +
                                 "       0.00";

TEST(JournalLineText, FieldsStandAtTheirPositions) {
  ASSERT_EQ(kInvoiceText.size(), kJournalLineLength);
  EXPECT_EQ(journal_line_text(invoice()), kInvoiceText);

  JournalLine credit = invoice();
  credit.marker = std::string(kCreditNoteMarker);
  credit.name = std::string(45, 'N');  // cut to its 40 characters
  credit.final_amount = -119;
  credit.vat = {-19, 0, -0.004};  // rounds to a zero amount
  const std::string text = journal_line_text(credit);
  ASSERT_EQ(text.size(), kJournalLineLength);
  EXPECT_EQ(text.substr(0, 2), "~G");
  EXPECT_EQ(text.substr(18, 40), std::string(40, 'N'));
  EXPECT_EQ(text.substr(58, 40), pad("RECHNUNG 00000123", 40));
  EXPECT_EQ(text.substr(98, 11), "    -119.00");
  EXPECT_EQ(text.substr(142, 11), "     -19.00");
  EXPECT_EQ(text.substr(164, 11), "       0.00");
}

// Every field of a line read in place against the same line read into its own texts.
void expect_same_fields(const JournalLineView& in_place, const JournalLine& own) {
  EXPECT_EQ(in_place.marker, own.marker);
  EXPECT_EQ(in_place.number, own.number);
  EXPECT_EQ(in_place.date, own.date);
  EXPECT_EQ(in_place.name, own.name);
  EXPECT_EQ(in_place.document, own.document);
  EXPECT_EQ(in_place.final_amount, own.final_amount);
  EXPECT_EQ(in_place.base, own.base);
  EXPECT_EQ(in_place.vat, own.vat);
}

TEST(JournalReader, TakesAnyFile) {
  const std::string line = kInvoiceText;
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<double> finals;  // final amount of each line read
  };
  const std::vector<Case> cases = {
      {"CrLf", line + "\r\n" + line + "\r\n", {119, 119}},
      {"LfAlone", line + "\n" + line + "\n", {119, 119}},
      {"CutLastLineIsNotRead", line + "\r\n" + line.substr(0, 100), {119}},
      {"EndMarkAtTheEnd", line + "\r\n" + line + "\r\n\x1a", {119, 119}},
      {"CtrlZInsideALineIsText", line + "\r\n" + line.substr(0, 30) + "\x1a" + line.substr(31) +
                                     "\r\n" + line + "\r\n", {119, 119, 119}},
      {"ShortLineReadsZero", line.substr(0, 60) + "\r\n", {0}},
      {"AmountThatIsNoNumber", line.substr(0, 98) + "  abcdefghi\r\n", {0}},
      {"Empty", "", {}},
      {"OnlyALineEnd", "\n", {0}},
      {"ShortLineAfterAFullOne", line + "\r\n~G0042\r\n", {119, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<JournalLine> lines = parse_journal(c.bytes);
    ASSERT_EQ(lines.size(), c.finals.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].final_amount, c.finals[i]);
    // One by one into the same line, twice over: nothing of a line stays in the next.
    JournalReader reader(c.bytes);
    JournalLineView reused;
    for (int pass = 0; pass < 2; ++pass, reader.rewind()) {
      for (const JournalLine& l : lines) {
        ASSERT_TRUE(reader.next(reused));
        expect_same_fields(reused, l);
      }
      EXPECT_FALSE(reader.next(reused));
    }
  }

  // A short line: its missing texts are blanks, its missing amounts 0, also after a full one.
  const JournalLine short_line = parse_journal_line("~G0042");
  EXPECT_EQ(journal_line_text(parse_journal(line + "\r\n~G0042\r\n").at(1)), journal_line_text(short_line));
  EXPECT_EQ(short_line.marker, "~G");
  EXPECT_EQ(short_line.number, "0042    ");
  EXPECT_EQ(short_line.date, "        ");
  EXPECT_EQ(short_line.name, std::string(40, ' '));
  EXPECT_EQ(short_line.document, std::string(40, ' '));
  EXPECT_EQ(journal_line_text(short_line).size(), kJournalLineLength);
  for (double b : short_line.base) EXPECT_EQ(b, 0);

  // What the writer writes reads back unchanged.
  const JournalLine read = parse_journal_line(kInvoiceText);
  EXPECT_EQ(journal_line_text(read), kInvoiceText);
  EXPECT_EQ(read.name, pad("Muster GmbH", 40));
  EXPECT_EQ(read.vat[0], 19);
}

// Every amount field reads as the general number reading takes it: the writer's layout (read
// without that reading) to the same bit, sign of a zero included, and every other text too.
// A field is offered as it stands exactly where it is the layout of its value.
TEST(JournalReader, AmountsReadAsTheNumberReadingTakesThem) {
  struct Case {
    std::string field;
    bool as_written;
  };
  std::vector<Case> cases = {
      {"     119.00", true},  {"    -119.00", true},  {"       0.00", true},  {"      -0.00", false},
      {"       0.05", true},  {"      -0.01", true},  {"12345678.90", true},  {"-1234567.89", true},
      {"99999999.99", true},  {"     226.50", true},  {"    1000.10", true},  {"   1234.567", false},
      {"    0119.00", false}, {"     -00.50", false}, {"    -000.00", false},  {"        .50", false},
      {"     1.5   ", false}, {"    1,50   ", false}, {"       1e3 ", false}, {"   --1.00  ", false},
      {"       -.50", false}, {"  abcdefghi", false}, {"   12.3x5  ", false}, {"   12x.00  ", false},
      {"           ", false}, {"    +119.00", false}, {"1234567.891", false}, {"    12 .00 ", false},
      {"0000000.10 ", false}};
  // And a sweep of the writer's own texts, small and large.
  for (std::int64_t cents = -30000; cents <= 30000; cents += 7)
    for (const std::int64_t scale : {1, 33331}) {
      const std::int64_t c = std::abs(cents * scale);
      const std::string digits = std::string(cents < 0 ? "-" : "") + std::to_string(c / 100) + "." +
                                 std::to_string(c % 100 / 10) + std::to_string(c % 10);
      cases.push_back({std::string(11 - digits.size(), ' ') + digits, true});
    }
  for (const Case& c : cases) {
    const std::string& f = c.field;
    SCOPED_TRACE("'" + f + "'");
    ASSERT_EQ(f.size(), 11u);
    std::string text = kInvoiceText;
    text.replace(98, 11, f);
    text.replace(164, 11, f);
    const JournalLine read = parse_journal_line(text);
    const double want = runtime::TEXT_TO_REAL(f);
    EXPECT_EQ(read.final_amount, want);
    EXPECT_EQ(std::signbit(read.final_amount), std::signbit(want));
    EXPECT_EQ(read.vat[2], want);
    JournalReader reader(text + "\r\n");
    JournalLineView in_place;
    ASSERT_TRUE(reader.next(in_place));
    EXPECT_EQ(in_place.final_amount, want);
    EXPECT_EQ(in_place.vat[2], want);
    EXPECT_EQ(in_place.amounts_as_written[0], c.as_written ? f : "");
    EXPECT_EQ(in_place.amounts_as_written[6], c.as_written ? f : "");
    EXPECT_EQ(in_place.amounts_as_written[1], "     100.00");
    if (c.as_written) {
      EXPECT_EQ(runtime::AMOUNT_TEXT(want, 11, true), f);
    }
  }
}

class JournalFileTest : public testing::OpenItemsTest {};

TEST_F(JournalFileTest, AppendingAddsOneCrLfLineAndDropsACutOne) {
  EXPECT_TRUE(read_journal().empty()) << "a missing journal reads as empty";
  EXPECT_EQ(append_journal_line(invoice()), 0);
  EXPECT_EQ(app::testing::file_bytes("WG_RJ.DAT"), kInvoiceText + "\r\n");

  // A write cut off by a crash: the next line does not join it.
  runtime::testing::TempDir::write("WG_RJ.DAT", kInvoiceText + "\r\n" + kInvoiceText.substr(0, 77));
  append_journal_line(invoice());
  EXPECT_EQ(app::testing::file_bytes("WG_RJ.DAT"), kInvoiceText + "\r\n" + kInvoiceText + "\r\n");
  EXPECT_EQ(read_journal().size(), 2u);
}

TEST_F(JournalFileTest, ACtrlZInsideALineKeepsEveryLineAndNoWrittenLineHoldsOne) {
  // Five lines, the third with a Ctrl-Z in its name (a joined or imported DOS file).
  std::string third = kInvoiceText;
  third[30] = '\x1a';
  const std::string five = kInvoiceText + "\r\n" + kInvoiceText + "\r\n" + third + "\r\n" +
                           kInvoiceText + "\r\n" + kInvoiceText + "\r\n";
  runtime::testing::TempDir::write("WG_RJ.DAT", five);

  JournalLine with_controls = invoice();
  with_controls.name = "Mus\x1ater\r\nGmbH";
  with_controls.document = "RECHNUNG\t00000123";
  append_journal_line(with_controls);
  std::string written = kInvoiceText;
  written.replace(18, 40, pad("Mus ter  GmbH", 40));
  written.replace(58, 40, pad("RECHNUNG 00000123", 40));
  EXPECT_EQ(app::testing::file_bytes("WG_RJ.DAT"), five + written + "\r\n");
  const std::vector<JournalLine> lines = read_journal();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].name.substr(0, 12), third.substr(18, 12));
  EXPECT_EQ(lines[5].name, pad("Mus ter  GmbH", 40));
}

TEST_F(JournalFileTest, ALinkInPlaceOfTheJournalIsRefusedNotFollowed) {
  runtime::testing::TempDir::write("elsewhere", "kept\n");
  std::filesystem::create_symlink("elsewhere", "WG_RJ.DAT");
  EXPECT_EQ(append_journal_line(invoice()), 5);
  EXPECT_EQ(app::testing::file_bytes("elsewhere"), "kept\n");
}

}  // namespace
}  // namespace app::openitems
