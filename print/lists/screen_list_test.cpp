#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "print/lists/list_generator.h"
#include "runtime/context.h"
#include "runtime/screen.h"
#include "runtime/testing.h"
#include "tests/support/text_columns.h"

namespace print::lists {
namespace {

using ::testing::ElementsAre;

constexpr char kEsc[] = "\x1b";

struct Entry {
  std::string text;
  int lines = 1;
  bool listed = true;
};

class EntryList : public BILDLISTE {
 public:
  EntryList(std::vector<Entry> list, int lines = 3, int summary_kind = 0)
      : BILDLISTE(lines, summary_kind, "Kundenliste:", "Suchbegriff Name"),
        entries(std::move(list)) {}

  void read_first_record() override {
    current = 0;
    status = entries.empty() ? empty_status : 0;
  }
  void read_next_record() override {
    ++current;
    status = current < entries.size() ? 0 : -307;
    if (on_read) on_read(current);
  }
  bool record_filter() override { return entries[current].listed; }
  void show_record() override {
    const Entry& e = entries[current];
    if (check_fit && lines_left() < e.lines) {
      page_break = true;
      return;
    }
    if (on_show) on_show(current);
    for (int i = 0; i < e.lines; ++i) runtime::WRITELN(e.text);
    line_count = static_cast<std::int16_t>(line_count + e.lines);
    shown.push_back(e.text);
  }
  void summary_page() override {
    runtime::WRITELN("Summe: " + std::to_string(shown.size()));
    BILDLISTE::summary_page();
    if (at_prompt) at_prompt();
  }
  // The user answers each prompt only once it is shown: a key typed ahead would be taken
  // by the ESC poll after the record before.
  void page_end() override {
    BILDLISTE::page_end();
    if (at_prompt) at_prompt();
  }
  void list_end() override {
    BILDLISTE::list_end();
    if (at_prompt) at_prompt();
  }
  void end() override { ++ends; }

  std::vector<Entry> entries;
  std::size_t current = 0;
  std::int16_t empty_status = -307;
  bool check_fit = false;  // asks for a page break when the record's lines do not fit
  int ends = 0;
  std::vector<std::string> shown;
  std::function<void(std::size_t)> on_show, on_read;
  std::function<void()> at_prompt;
};

std::vector<Entry> numbered(int n, int lines = 1) {
  std::vector<Entry> out;
  for (int i = 1; i <= n; ++i) out.push_back({"R" + std::to_string(i), lines});
  return out;
}

class ScreenListTest : public runtime::testing::RuntimeTest {
 protected:
  // Makes the list answer its prompts with these keys, one per prompt.
  void answer_prompts(EntryList& list, std::vector<std::string> keys) {
    answers = std::move(keys);
    list.at_prompt = [this] {
      ASSERT_FALSE(answers.empty()) << "one prompt more than expected";
      console.type_key(answers.front());
      answers.erase(answers.begin());
    };
  }
  std::vector<std::string> answers;

  // The screen as it stood at key wait number i.
  std::string waited(std::size_t i, int row, int column = 0, int count = 80) const {
    const auto& image = console.images_at_waits().at(i);
    std::string out;
    for (int c = column; c < column + count && c < 80; ++c)
      out.push_back(static_cast<char>(image[static_cast<std::size_t>(2 * (row * 80 + c))]));
    return out;
  }
  std::uint8_t waited_attr(std::size_t i, int row, int column) const {
    return console.images_at_waits().at(i)[static_cast<std::size_t>(2 * (row * 80 + column) + 1)];
  }
  // The attribute a colour role gives.
  static std::uint8_t role_attr(int role) {
    runtime::USE_ROLE(role);
    return runtime::ctx().rt.attribute;
  }
  static std::string padded(std::string_view text) { return test_text::pad(text, 80); }
  static std::string full_rule() {
    std::string out;
    for (int i = 0; i < 80; ++i) out += "─"_cp;
    return out;
  }
};

TEST_F(ScreenListTest, PagesWithHeadRulesAndPrompts) {
  std::map<int, std::uint8_t> attr;
  for (int role : {22, 23, 24, 26, 27}) attr[role] = role_attr(role);
  EntryList list(numbered(5));
  answer_prompts(list, {"x", "x"});
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.ends, 1);
  ASSERT_EQ(console.images_at_waits().size(), 2u);

  // Page 1: the line count starts at 1, so three records fill page length 3.
  EXPECT_EQ(waited(0, 0, 34, 12), "Kundenliste:");
  EXPECT_EQ(waited_attr(0, 0, 34), attr[23]);
  EXPECT_EQ(waited(0, 1), padded(""));
  EXPECT_EQ(waited_attr(0, 1, 0), attr[22]);
  EXPECT_EQ(waited(0, 2), padded("Suchbegriff Name"));
  EXPECT_EQ(waited_attr(0, 2, 0), attr[24]);
  EXPECT_EQ(waited(0, 3), full_rule());
  EXPECT_EQ(waited(0, 4), padded("R1"));
  EXPECT_EQ(waited_attr(0, 4, 0), attr[26]);
  EXPECT_EQ(waited(0, 6), padded("R3"));
  EXPECT_EQ(waited(0, 7), full_rule());
  EXPECT_EQ(waited_attr(0, 7, 0), attr[24]);
  EXPECT_EQ(waited(0, 9), padded(std::string("Bitte Taste drücken für nächste Seite."_cp)));
  EXPECT_EQ(waited_attr(0, 9, 0), attr[27]);

  // Page 2: a fresh title screen, the rest of the records and the end prompt.
  EXPECT_EQ(waited(1, 0, 34, 12), "Kundenliste:");
  EXPECT_EQ(waited(1, 4), padded("R4"));
  EXPECT_EQ(waited(1, 5), padded("R5"));
  EXPECT_EQ(waited(1, 6), full_rule());
  EXPECT_EQ(waited(1, 8), padded(std::string("Bitte Taste drücken für Ende."_cp)));
  EXPECT_EQ(waited(1, 9), padded(""));
}

TEST_F(ScreenListTest, EscAtAPromptEndsTheList) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{kEsc}, {"R1", "R2", "R3"}},                          // at "für nächste Seite."
      {{"x", kEsc}, {"R1", "R2", "R3", "R4", "R5"}},         // at "für Ende."
  };
  for (const Case& c : cases) {
    EntryList list(numbered(5));
    answer_prompts(list, c.keys);
    LISTENANZEIGE(list);
    EXPECT_EQ(list.status, 27);
    EXPECT_EQ(list.shown, c.shown);
    EXPECT_EQ(list.ends, 1);
    EXPECT_TRUE(answers.empty());
  }
}

TEST_F(ScreenListTest, SummaryPageAfterTheList) {
  EntryList list(numbered(2), 0, 1);
  EXPECT_EQ(list.page_length, 16);
  answer_prompts(list, {"x", "x"});
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 0);
  ASSERT_EQ(console.images_at_waits().size(), 2u);
  EXPECT_EQ(waited(0, 8), padded(std::string("Bitte Taste drücken für Übersicht."_cp)));
  // The summary page has the list's title screen, the derived summary and the end prompt.
  EXPECT_EQ(waited(1, 0, 34, 12), "Kundenliste:");
  EXPECT_EQ(waited(1, 1), padded("Summe: 2"));
  EXPECT_EQ(waited(1, 2), padded(std::string("Bitte Taste drücken für Ende."_cp)));
  EXPECT_EQ(list.ends, 1);
}

TEST_F(ScreenListTest, EscWhileShowingAborts) {
  const std::uint8_t abort_attr = role_attr(25);
  EntryList list(numbered(5), 0);
  list.on_show = [this](std::size_t i) {
    if (i == 1) console.type({kEsc, "x"});
  };
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 27);
  EXPECT_THAT(list.shown, ElementsAre("R1", "R2"));
  EXPECT_EQ(list.ends, 1);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_EQ(waited(0, 7), padded(std::string("*** ABGEBROCHEN *** Bitte Taste drücken!"_cp)));
  EXPECT_EQ(waited_attr(0, 7, 0), abort_attr);
}

TEST_F(ScreenListTest, EscWhileSkippingRejectedRecordsAborts) {
  std::vector<Entry> entries = numbered(8);
  for (int i : {2, 3, 4, 5}) entries[static_cast<std::size_t>(i)].listed = false;
  EntryList list(entries, 0);
  list.on_read = [this](std::size_t i) {
    if (i == 3) console.type({kEsc, "x"});
  };
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 27);
  EXPECT_THAT(list.shown, ElementsAre("R1", "R2"));
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_EQ(waited(0, 7, 0, 19), "*** ABGEBROCHEN ***");
}

TEST_F(ScreenListTest, FilterAndRecordsThatDoNotFit) {
  // Two-line records on pages of 4 lines: one record per page after the first fills
  // lines 2 and 3, the next one is moved whole to the next page.
  std::vector<Entry> entries = numbered(4, 2);
  entries[1].listed = false;
  EntryList list(entries, 4);
  list.check_fit = true;
  answer_prompts(list, {"x", "x", "x"});
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 0);
  EXPECT_THAT(list.shown, ElementsAre("R1", "R3", "R4"));
  ASSERT_EQ(console.images_at_waits().size(), 3u);
  EXPECT_EQ(waited(0, 4), padded("R1"));
  EXPECT_EQ(waited(0, 6), full_rule());
  EXPECT_EQ(waited(1, 4), padded("R3"));
  EXPECT_EQ(waited(2, 4), padded("R4"));
}

TEST_F(ScreenListTest, EmptySourceShowsNothing) {
  EntryList list({});
  list.empty_status = 27;
  const std::string before = runtime::row_text(0);
  LISTENANZEIGE(list);
  EXPECT_EQ(list.status, 27);
  EXPECT_EQ(list.ends, 0);
  EXPECT_EQ(runtime::row_text(0), before);
  EXPECT_TRUE(console.images_at_waits().empty());
}

TEST_F(ScreenListTest, PageEndPromptWithoutANextRecord) {
  EntryList list(numbered(1));
  list.screen_title();
  list.more = 0;
  list.page_end();
  EXPECT_EQ(runtime::row_text(3), padded(std::string("Bitte Taste drücken."_cp)));
  list.screen_title();
  list.more = 1;
  list.page_end();
  EXPECT_EQ(runtime::row_text(3), padded(std::string("Bitte Taste drücken für nächste Seite."_cp)));
}

}  // namespace
}  // namespace print::lists
