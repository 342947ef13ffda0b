// Labels: the label test, the label of one customer printed n times, the labels of many
// customers with the type filter, and the channel closed however the run ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/customers/customer_functions.h"
#include "app/customers/customers_testing.h"
#include "print/ports.h"

namespace app::customers {
namespace {

const std::string kEsc = "\x1b", kEnter = "\r";
const std::string kNl = "\r\n";  // slot 3 of the plain driver; the pitch slots are empty

std::string test_label() {
  const std::string edge = "        +" + std::string(38, '-') + "+" + kNl;
  const std::string side = "        I" + std::string(38, ' ') + "I" + kNl;
  return kNl + edge + side + side + side + side + edge + kNl + kNl;
}

// The label of an address of up to six lines, each padded to its 40 characters.
std::string label(const std::vector<std::string>& lines) {
  std::string out = kNl;
  for (std::size_t k = 0; k < 6; ++k) {
    std::string line = k < lines.size() ? lines[k] : std::string();
    line.resize(40, ' ');
    out += "        " + line + kNl;
  }
  return out + kNl + kNl;
}

class LabelsTest : public testing::CustomersTest {
 protected:
  void SetUp() override {
    CustomersTest::SetUp();
    print_job_to_file(4, "ETIKETT.TXT");
    // Every device opens as a test port that logs the bytes, the opens and the closes.
    log = std::make_shared<print::TestPortLog>();
    print::state().port_factory = print::test_port_factory(log);
    add({.such = "ADLER", .typ = "3", .adr = {"Adler GmbH", "Postfach 1", "45127 Essen"}});
    add({.such = "BAUER", .typ = " ", .adr = {"Bauer KG"}});
    add({.such = "CRAMER", .typ = "3", .adr = {"Cramer", "", "Essen"}});
  }
  void pick(const std::string& term) {
    console.type_text(term);
    console.type({kEnter, kEnter});
  }
  void type_number(const std::string& n) {
    console.type_text(n);
    console.type_key(kEnter);
  }

  std::shared_ptr<print::TestPortLog> log;
};

TEST_F(LabelsTest, LabelTestAndLabelsForOneCustomer) {
  struct Case {
    const char* name;
    std::vector<std::string> test_keys;  // answers to the label test
    std::string bytes;
  };
  const std::string adler = label({"Adler GmbH", "Postfach 1", "45127 Essen"});
  const Case cases[] = {
      {"TestLabelsThenEsc", {" ", " ", kEsc}, test_label() + test_label()},
      {"EscPrintsNothing", {kEsc}, ""},
      {"EnterPrintsTheCount", {kEnter}, adler + adler + adler},
      {"TestLabelThenEnter", {" ", kEnter}, test_label() + adler + adler + adler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log->bytes.clear();
    pick("A");
    type_number("3");
    for (const auto& k : c.test_keys) console.type_key(k);
    labels_for_one_customer();
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(log->bytes, c.bytes);
    EXPECT_EQ(log->closes, log->opens) << "the channel is closed";
  }
  EXPECT_EQ(log->opens, 4);
}

TEST_F(LabelsTest, NoCountOrEscPrintsNothingAndOpensNothing) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{kEnter, kEnter, "0", kEnter}, {kEnter, kEnter, kEnter},
        {kEnter, kEnter, kEsc}, {kEsc}}) {
    for (const auto& k : keys) console.type_key(k);
    labels_for_one_customer();
    EXPECT_EQ(console.keys_left(), 0u);
  }
  EXPECT_EQ(log->opens, 0);
}

TEST_F(LabelsTest, LabelsForManyFromTheChosenCustomerWithTheTypeFilter) {
  struct Case {
    const char* name;
    std::string start;
    std::string type;
    std::string bytes;
  };
  const std::string adler = label({"Adler GmbH", "Postfach 1", "45127 Essen"});
  const std::string bauer = label({"Bauer KG"});
  const std::string cramer = label({"Cramer", "", "Essen"});
  const Case cases[] = {
      {"AllTypes", "", "", adler + bauer + cramer},
      {"TypeThree", "", "3", adler + cramer},
      {"FromTheChosenOne", "B", "", bauer + cramer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log->bytes.clear();
    pick(c.start);
    type_number(c.type);
    console.type_key(kEnter);  // the label test: print the labels
    labels_for_many_customers();
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(log->bytes, c.bytes);
    EXPECT_EQ(log->closes, log->opens);
  }
}

TEST_F(LabelsTest, FirstPrintErrorStopsTheLabels) {
  const std::string adler = label({"Adler GmbH", "Postfach 1", "45127 Essen"});
  // The printer fails within the second label; the user gives up in the error window.
  log->fail_at = adler.size() + 10;
  log->failures = 1;
  pick("");
  type_number("");
  console.type({kEnter, "a"});
  labels_for_many_customers();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(log->bytes, adler + label({"Bauer KG"}).substr(0, 10));
  EXPECT_EQ(log->closes, 1);

  // A print error during the test label ends the run as well.
  log->bytes.clear();
  log->fail_at = 5;
  log->failures = 1;
  pick("");
  type_number("2");
  console.type({" ", "a"});
  labels_for_one_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(log->bytes, test_label().substr(0, 5));
  EXPECT_EQ(log->closes, 2);
}

}  // namespace
}  // namespace app::customers
