#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export/posting_batch.h"

namespace app::exports {
namespace {

// The bookings of single journal lines, by the rules: one per rate with an amount, the side
// from the sign, the cent that the rates miss on the last one, the debtor from the customer
// number or the collective account.
TEST(PostingsOfAJournalLine, SidesAccountsAndTheMissingCent) {
  BatchFrame frame;
  frame.settings = default_settings();
  frame.category_two = "AE";
  struct Case {
    const char* name;
    double final_amount;
    std::array<double, 3> base, vat;
    EntryFacts facts;
    std::vector<std::pair<long, long>> expected;  // cents and revenue account
    long debtor;
  };
  const Case cases[] = {
      {"an invoice with a negative line at one rate", 70, {100, -40, 0}, {19, -9, 0}, {"5", false},
       {{11900, 8400}, {-4900, 8300}}, 10005},
      {"no rate holds the amount", 50, {0, 0, 0}, {0, 0, 0}, {"", false}, {{5000, 8400}}, 10000},
      {"the rates exceed the amount by a cent", 30.99, {10, 0, 21}, {0, 0, 0}, {"x1", false},
       {{1000, 8400}, {2099, 8337}}, 10000},
      {"type 3 takes its account at every rate", 20, {10, 10, 0}, {0, 0, 0}, {"9999", true},
       {{1000, 8195}, {1000, 8195}}, 19999},
      {"a rounding to nothing", 0, {0.004, 0, 0}, {0, 0, 0}, {"1", false}, {}, 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openitems::JournalLine line;
    line.number = "R 7.1/\x84";  // an umlaut in CP437
    line.date = " 3. 2.27";
    line.name = std::string(40, 'N');
    line.final_amount = c.final_amount;
    line.base = c.base;
    line.vat = c.vat;
    const std::vector<Posting> p = postings_of(line, c.facts, frame);
    ASSERT_EQ(p.size(), c.expected.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].cents, c.expected[i].first) << i;
      EXPECT_EQ(p[i].revenue, c.expected[i].second) << i;
      EXPECT_EQ(p[i].debtor, c.debtor) << i;
      EXPECT_EQ(p[i].date, "0302");
      EXPECT_EQ(p[i].document, "R-7-1/-");
      EXPECT_EQ(p[i].text, std::string(40, 'N'));
    }
  }
}

}  // namespace
}  // namespace app::exports
