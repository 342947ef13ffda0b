#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_limit_testing.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "print/print_testing.h"
#include "runtime/screen.h"

namespace print::lists {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kEsc[] = "\x1b";

// The pitch slots of the EPSONLQ driver, which a channel without driver name uses.
const std::string kPitchSequence[] = {"", "\x1bP\x12", "\x1bM\x12", "\x1bg", "\x1bP\x1b\x0f",
                                      "\x1bM\x1b\x0f"};

std::string rule(int margin, int width) {
  std::string out(static_cast<std::size_t>(margin), ' ');
  for (int i = 0; i < width; ++i) out += "─"_cp;
  return out;
}

struct Record {
  std::string text;
  int lines = 1;
  bool listed = true;
};

// A list over a vector of records, printed through print job 2 on the spooler channel.
class RecordList : public DRUCKLISTE {
 public:
  RecordList(std::vector<Record> list, std::string column_heading, int lines = 0,
             int extra_end = 0, std::string list_title = "Testliste")
      : DRUCKLISTE(lines, extra_end, "Testliste Drucker:", list_title, column_heading),
        records(std::move(list)) {}

  void open_output() override {
    ++opens;
    DR_JOB_SETZEN(2, "LISTEN", 5, 0, 0, 0, 0, 0);
    status = DR_JOB_OEFFNEN(2);
  }
  void read_first_record() override {
    current = 0;
    status = records.empty() ? empty_status : 0;
  }
  void read_next_record() override {
    ++current;
    status = current < records.size() ? 0 : -307;
    if (on_read) on_read(current);
  }
  bool record_filter() override { return records[current].listed; }
  void print_record() override {
    const Record& r = records[current];
    if (check_fit && lines_left() < r.lines) {
      page_break = true;
      return;
    }
    if (on_print) on_print(current);
    for (int i = 0; i < r.lines; ++i) {
      print_text(margin + r.text + (i > 0 ? "/" + std::to_string(i) : ""));
      new_line();
    }
    line_count = static_cast<std::int16_t>(line_count + r.lines);
    printed.push_back(r.text + "@" + std::to_string(page_number));
  }
  void close_output() override {
    ++closes;
    DRUCKLISTE::close_output();
  }

  std::vector<Record> records;
  std::size_t current = 0;
  std::int16_t empty_status = -307;
  bool check_fit = true;  // asks for a page break when the record's lines do not fit
  int opens = 0, closes = 0;
  std::vector<std::string> printed;  // "text@page"
  std::function<void(std::size_t)> on_print, on_read;
};

std::vector<Record> numbered(int n, int lines = 1) {
  std::vector<Record> out;
  for (int i = 1; i <= n; ++i) out.push_back({"R" + std::to_string(i), lines});
  return out;
}

class PrintListTest : public print::testing::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    port = use_test_port();
  }

  // The printed bytes as pages of lines, with the pitch sequences taken out.
  std::vector<std::vector<std::string>> pages() const {
    std::string plain = port->bytes;
    for (int p = 1; p <= 5; ++p)
      for (std::size_t at; (at = plain.find(kPitchSequence[p])) != std::string::npos;)
        plain.erase(at, kPitchSequence[p].size());
    std::vector<std::vector<std::string>> out(1);
    std::string line;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == '\f') {
        if (!line.empty()) out.back().push_back(line);
        line.clear();
        out.emplace_back();
      } else if (plain.compare(i, 2, "\r\n") == 0) {
        out.back().push_back(line);
        line.clear();
        ++i;
      } else {
        line += plain[i];
      }
    }
    if (!line.empty()) out.back().push_back(line);
    if (out.back().empty()) out.pop_back();
    return out;
  }

  // The record lines of the pages ("R..." after the margin).
  std::vector<std::vector<std::string>> records_by_page(std::size_t margin) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& page : pages()) {
      out.emplace_back();
      for (const std::string& l : page)
        if (l.size() > margin && l[margin] == 'R') out.back().push_back(l.substr(margin));
    }
    return out;
  }

  // Whether a key wait from the wait number `from` on showed the text.
  bool screen_showed(const std::string& text, std::size_t from = 0) const {
    const auto& images = console.images_at_waits();
    for (std::size_t i = from; i < images.size(); ++i)
      for (int r = 0; r < 25; ++r)
        if (print::testing::waited_row(images[i], r).find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<TestPortLog> port;
};

TEST(PitchTable, WidthChoosesPitchAndMargin) {
  struct Case {
    int width, pitch, margin;
  };
  const Case cases[] = {{0, 1, 8},    {68, 1, 8},   {69, 2, 10},  {81, 2, 10},
                        {82, 3, 12},  {104, 3, 12}, {105, 4, 14}, {116, 4, 14},
                        {117, 5, 16}, {136, 5, 16}, {140, 5, 16}, {255, 5, 16}};
  for (const Case& c : cases) {
    const PitchChoice choice = pitch_for_width(c.width);
    EXPECT_EQ(choice.pitch, c.pitch) << c.width;
    EXPECT_EQ(choice.margin, c.margin) << c.width;
  }
}

TEST_F(PrintListTest, OneShortListByteForByte) {
  RecordList list({{"R1 Anna"}, {"R2 Bert"}}, "Nr Name" + std::string(21, ' '));
  list.page_numbering = true;
  LISTENDRUCK(list);
  EXPECT_EQ(list.status, 0);
  const std::string m(8, ' '), nl = "\r\n", p1 = kPitchSequence[1];
  const std::string expected = p1 + rule(8, 28) + nl +                               //
                               m + "Testliste" + std::string(11, ' ') + " Seite 1" + nl +  //
                               rule(8, 28) + nl + nl +                                //
                               p1 + m + "Nr Name" + std::string(21, ' ') + nl +      //
                               rule(8, 28) + nl +                                     //
                               m + "R1 Anna" + nl + m + "R2 Bert" + nl +              //
                               rule(8, 28) + nl + p1 + "\f";
  EXPECT_EQ(port->bytes, expected);
  EXPECT_EQ(list.page_number, 2);
  EXPECT_EQ(port->closes, 1);
  EXPECT_EQ(list.closes, 1);
  // The progress box stood on the screen while the list was printed.
  EXPECT_THAT(runtime::row_text(11) + runtime::row_text(12) + runtime::row_text(13),
              HasSubstr("wird gedruckt."));
}

TEST_F(PrintListTest, HeadingWidthSetsPitchAndMarginOfEveryLine) {
  struct Case {
    int width, pitch, margin;
  };
  for (const Case& c : {Case{68, 1, 8}, Case{69, 2, 10}, Case{140, 5, 16}}) {
    SCOPED_TRACE(c.width);
    port->bytes.clear();
    RecordList list(numbered(3), std::string(static_cast<std::size_t>(c.width), 'x'));
    EXPECT_EQ(list.pitch, c.pitch);
    EXPECT_EQ(list.margin, std::string(static_cast<std::size_t>(c.margin), ' '));
    LISTENDRUCK(list);
    ASSERT_EQ(list.status, 0);
    // The page head selects the pitch twice; the list end goes back to 10 CPI.
    const std::string& seq = kPitchSequence[c.pitch];
    EXPECT_EQ(port->bytes.substr(0, seq.size()), seq);
    EXPECT_THAT(port->bytes, HasSubstr("\r\n" + seq + std::string(static_cast<std::size_t>(c.margin), ' ') + "xxx"));
    const std::string tail = "\r\n" + kPitchSequence[1] + "\f";
    EXPECT_EQ(port->bytes.substr(port->bytes.size() - tail.size()), tail);
    const auto printed = pages();
    for (const std::string& line : printed.at(0)) {
      if (line.empty()) continue;
      EXPECT_EQ(line.substr(0, static_cast<std::size_t>(c.margin)), list.margin) << line;
      EXPECT_NE(line[static_cast<std::size_t>(c.margin)], ' ') << line;
    }
  }
}

TEST_F(PrintListTest, TitleLineWithPageNumber) {
  struct Case {
    const char* title;
    int width;
    int page;
    bool numbering;
    std::string line;  // after the margin
  };
  const Case cases[] = {
      {"Liste", 20, 1, true, "Liste" + std::string(7, ' ') + " Seite 1"},
      {"Liste", 20, 12, true, "Liste" + std::string(6, ' ') + " Seite 12"},
      {"Liste", 12, 3, true, "Liste" + std::string(5, ' ') + " 3"},       // " Seite 3" does not fit
      {"Kundenliste", 12, 3, true, "Kundenliste 3"},                       // no room for blanks
      {"Liste", 20, 1, false, "Liste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    port->bytes.clear();
    RecordList list(numbered(1), std::string(static_cast<std::size_t>(c.width), 'h'), 0, 0, c.title);
    list.page_numbering = c.numbering;
    list.page_number = static_cast<std::int16_t>(c.page);
    ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);
    list.page_head();
    DR_SCHLIESSEN();
    EXPECT_EQ(pages().at(0).at(1), std::string(8, ' ') + c.line);
  }
}

TEST_F(PrintListTest, PageEndsWhenTheLineCountPassesThePageLength) {
  RecordList list(numbered(60), "Nr");
  list.check_fit = false;
  list.page_numbering = true;
  EXPECT_EQ(list.page_length, 55);
  LISTENDRUCK(list);
  ASSERT_EQ(list.status, 0);
  // The line count starts at 1 after the page head: 55 one-line records fill a page.
  const auto records = records_by_page(8);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 55u);
  EXPECT_EQ(records[0].back(), "R55");
  EXPECT_EQ(records[1].front(), "R56");
  EXPECT_EQ(records[1].size(), 5u);
  // Every page is framed: head with its number, closing rule before the form feed.
  EXPECT_EQ(pages()[1].at(1), std::string(8, ' ') + "Testliste 2");
  EXPECT_EQ(pages()[0].back(), rule(8, 2));
  EXPECT_EQ(list.page_number, 3);
}

TEST_F(PrintListTest, RecordThatDoesNotFitMovesWhole) {
  // Page length 10: three records of three lines bring the count to 10; the fourth asks
  // for the page break and is printed once, on the next page.
  RecordList list(numbered(5, 3), "Nr", 10);
  LISTENDRUCK(list);
  ASSERT_EQ(list.status, 0);
  EXPECT_THAT(list.printed, ElementsAre("R1@1", "R2@1", "R3@1", "R4@2", "R5@2"));
  const auto records = records_by_page(8);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 9u);
  EXPECT_EQ(records[1].front(), "R4");
}

TEST_F(PrintListTest, FilterSkipsRecordsAndExtraEndPageFeedsOnce) {
  std::vector<Record> records = numbered(6);
  records[0].listed = records[3].listed = records[5].listed = false;
  RecordList list(records, "Nr", 0, 1);
  LISTENDRUCK(list);
  ASSERT_EQ(list.status, 0);
  EXPECT_THAT(list.printed, ElementsAre("R2@1", "R3@1", "R5@1"));
  EXPECT_EQ(port->bytes.substr(port->bytes.size() - 5), kPitchSequence[1] + "\f\f");
  EXPECT_EQ(list.page_number, 3);
}

TEST_F(PrintListTest, NothingHappensWithoutAFirstRecordOrAnOpenJob) {
  RecordList empty({}, "Nr");
  empty.empty_status = -332;
  LISTENDRUCK(empty);
  EXPECT_EQ(empty.status, -332);
  EXPECT_EQ(empty.opens, 0);
  EXPECT_EQ(port->opens, 0);

  // The job's channel cannot be opened: the core reported it; the list stops quietly.
  state().port_factory = [](const PortRequest&) { return OpenedPort{nullptr, -4}; };
  console.type({"x"});  // acknowledges the core's error box
  RecordList unopened(numbered(2), "Nr");
  LISTENDRUCK(unopened);
  EXPECT_EQ(unopened.status, -4);
  EXPECT_EQ(unopened.closes, 0);
  EXPECT_TRUE(unopened.printed.empty());
  EXPECT_FALSE(screen_showed("wird gedruckt."));
}

TEST_F(PrintListTest, EscQuestionContinuesOrEnds) {
  struct Case {
    const char* answer;
    bool ends;
  };
  for (const Case& c : {Case{"N", false}, Case{"n", false}, Case{kEsc, false}, Case{"J", true},
                        Case{"j", true}}) {
    SCOPED_TRACE(c.answer);
    port->bytes.clear();
    const std::size_t waits = console.images_at_waits().size();
    RecordList list(numbered(5), "Nr");
    list.on_print = [&](std::size_t i) {
      if (i == 1) console.type({kEsc, c.answer});
    };
    LISTENDRUCK(list);
    EXPECT_TRUE(list.esc_seen);
    EXPECT_TRUE(screen_showed("wurde durch [ESC] unterbrochen", waits));
    EXPECT_TRUE(screen_showed("Druck abbrechen (J/N)?", waits));
    EXPECT_EQ(console.keys_left(), 0u);
    if (c.ends) {
      EXPECT_EQ(list.status, 27);
      EXPECT_THAT(list.printed, ElementsAre("R1@1", "R2@1"));
      // The run ends right after the current record: no closing rule, just the mark.
      const std::string tail = std::string(8, ' ') + "R2\r\n*** ABGEBROCHEN ***\r\n\f";
      ASSERT_GE(port->bytes.size(), tail.size());
      EXPECT_EQ(port->bytes.substr(port->bytes.size() - tail.size()), tail);
      EXPECT_EQ(list.page_number, 2);
    } else {
      EXPECT_EQ(list.status, 0);
      EXPECT_EQ(list.printed.size(), 5u);
      EXPECT_THAT(port->bytes, Not(HasSubstr("ABGEBROCHEN")));
      // The progress box came back after the question.
      EXPECT_THAT(runtime::row_text(11) + runtime::row_text(12) + runtime::row_text(13),
                  HasSubstr("wird gedruckt."));
    }
    EXPECT_EQ(list.closes, 1);
  }
}

TEST_F(PrintListTest, EscWhileSkippingRejectedRecordsAsksToo) {
  // ESC found between two rejected records stops the skipping; the list must neither end
  // as complete nor lose the records after it.
  for (const char* answer : {"N", "J"}) {
    SCOPED_TRACE(answer);
    port->bytes.clear();
    const std::size_t waits = console.images_at_waits().size();
    std::vector<Record> records = numbered(8);
    for (int i : {2, 3, 4, 5}) records[static_cast<std::size_t>(i)].listed = false;
    RecordList list(records, "Nr");
    list.on_read = [&](std::size_t i) {
      if (i == 3) console.type({kEsc, answer});
    };
    LISTENDRUCK(list);
    EXPECT_TRUE(screen_showed("Druck abbrechen (J/N)?", waits));
    if (std::string(answer) == "N") {
      EXPECT_EQ(list.status, 0);
      EXPECT_THAT(list.printed, ElementsAre("R1@1", "R2@1", "R7@1", "R8@1"));
    } else {
      EXPECT_EQ(list.status, 27);
      EXPECT_THAT(list.printed, ElementsAre("R1@1", "R2@1"));
      EXPECT_THAT(port->bytes, HasSubstr("*** ABGEBROCHEN ***"));
    }
  }
}

TEST_F(PrintListTest, PrinterErrorEndsTheRunAfterTheCurrentRecord) {
  struct Case {
    const char* key;
    std::int16_t status;
  };
  for (const Case& c : {Case{"a", -1}, Case{"A", -1}, Case{kEsc, -1}, Case{"w", 0}}) {
    SCOPED_TRACE(c.key);
    port->bytes.clear();
    port->closes = 0;
    const std::size_t waits = console.images_at_waits().size();
    RecordList list(numbered(6), "Nr");
    list.on_print = [&](std::size_t i) {
      if (i == 2) {
        port->fail_at = port->bytes.size() + 3;
        port->failures = 1;
        console.type({c.key});  // the answer in the error window
      }
    };
    LISTENDRUCK(list);
    EXPECT_EQ(list.status, c.status);
    EXPECT_TRUE(screen_showed("Fehler beim Drucken!", waits));
    EXPECT_EQ(port->closes, 1);
    EXPECT_EQ(list.closes, 1);
    if (c.status == -1) {
      EXPECT_THAT(list.printed, ElementsAre("R1@1", "R2@1", "R3@1"));
      EXPECT_EQ(port->bytes.find("R3"), std::string::npos);  // dropped from the failed byte on
    } else {
      EXPECT_EQ(list.printed.size(), 6u);
      EXPECT_THAT(port->bytes, HasSubstr(std::string(8, ' ') + "R3\r\n"));
    }
    port->fail_at = std::string::npos;
  }
}

// On a file channel the bytes reach the disk page by page: a write that fails in the middle
// of a list (a full disk) opens the error window at the end of that page, before anything of
// the next page is printed, and "A" ends the list there.
TEST_F(PrintListTest, DiskFullInTheMiddleOfAListIsReportedByTheEndOfItsPage) {
  // The answer is typed as page 2 ends, after the ESC checks of its records.
  struct AnsweringList : RecordList {
    using RecordList::RecordList;
    void before_page_end_rule() override {
      if (page_number == 2) console->type({"A"});
    }
    platform::HeadlessConsole* console = nullptr;
  };
  state().port_factory = nullptr;  // the real file port of the spooler channel
  constexpr int kPageLength = 10;
  const std::size_t page_bytes = [&] {
    RecordList list(numbered(40), "Nr", kPageLength);
    LISTENDRUCK(list);
    EXPECT_EQ(list.status, 0);
    return runtime::testing::TempDir::read("SPOOLER.SPL").find('\f') + 1;
  }();
  const std::size_t waits = console.images_at_waits().size();
  AnsweringList list(numbered(40), "Nr", kPageLength);
  list.console = &console;
  std::vector<std::size_t> windows_before;  // error windows shown before each record
  list.on_print = [&](std::size_t) { windows_before.push_back(console.images_at_waits().size() - waits); };
  {
    // The disk fills up half-way through page 2.
    platform::testing::FileSizeLimit limit(page_bytes + page_bytes / 2);
    LISTENDRUCK(list);
  }
  EXPECT_EQ(list.status, -1);
  ASSERT_EQ(console.images_at_waits().size(), waits + 1);
  EXPECT_TRUE(screen_showed("Fehler beim Drucken!", waits));
  ASSERT_FALSE(list.printed.empty());
  const std::string last = list.printed.back();
  EXPECT_EQ(last.substr(last.find('@')), "@2") << "the list ends with page 2";
  // Every record of pages 1 and 2 was printed before the window came.
  EXPECT_EQ(std::count(windows_before.begin(), windows_before.end(), 0u),
            static_cast<std::ptrdiff_t>(list.printed.size()));
  EXPECT_EQ(console.keys_left(), 0u);
  // What reached the file is page 1 whole and page 2 up to the full disk.
  EXPECT_EQ(runtime::testing::TempDir::read("SPOOLER.SPL").size(), page_bytes + page_bytes / 2);
}

}  // namespace
}  // namespace print::lists
