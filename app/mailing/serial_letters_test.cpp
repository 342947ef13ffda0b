// Letters to customers of the customer file: the serial letter from a chosen customer on,
// and the letter to one customer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/mailing/mailing_testing.h"
#include "platform/cp437.h"

namespace app::mailing {
namespace {

using app::testing::file_bytes;
using app::testing::image_text;
using testing::expected_letter;
using testing::kEnter;
using testing::kEsc;
using testing::kLetterFile;

struct Customer {
  std::string such;
  int type;
};

// Stored out of order; the index gives AAA, BBB, CCC, DDD, EEE.
const std::vector<Customer> kCustomers = {
    {"DDD", 2}, {"AAA", 1}, {"EEE", 3}, {"CCC", 3}, {"BBB", 3}};

class SerialLetterTest : public testing::MailingTest {
 protected:
  void SetUp() override {
    MailingTest::SetUp();
    fill_letter_text();
    recfiles::XSAM& file = xsam_file(kCustomerFile);
    for (const Customer& c : kCustomers) {
      file.CLEARVARS();
      vars::V_SET("ku_such", 1, c.such);
      vars::V_SET("ku_typ", 1, std::to_string(c.type));
      for (int k = 1; k <= 6; ++k) vars::V_SET("ku_adr", k, address(c.such)[static_cast<std::size_t>(k - 1)]);
      vars::V_SET("ku_anrede", 1, salutation(c.such));
      file.ADDREC();
      ASSERT_EQ(file.error_code(), 0);
    }
  }

  static std::array<std::string, 6> address(const std::string& such) {
    return {"Firma " + such, "Strasse " + such, "", "", "", "Ort " + such};
  }
  static std::string salutation(const std::string& such) { return "Hallo " + such + ","; }
  static std::string letter(const std::string& such) {
    return expected_letter(address(such), salutation(such), working_text());
  }

  // The customer chosen in the selection dialog by its search term.
  void choose_customer(const std::string& such) {
    console.type_text(such);
    console.type({kEnter, kEnter});
  }
  // The type mask: a type, or ENTER alone for all.
  void type_filter(const std::string& type) {
    console.type_text(type);
    console.type({kEnter});
  }

  std::vector<std::string> screens() const {
    std::vector<std::string> s;
    for (const auto& image : console.images_at_waits()) s.push_back(image_text(image));
    return s;
  }
};

struct RunCase {
  const char* name;
  std::string from;
  std::string type;
  std::vector<std::string> printed;
  friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

class SerialRunTest : public SerialLetterTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SerialRunTest, PrintsInSearchTermOrderFromTheChosenCustomer) {
  const RunCase& c = GetParam();
  choose_customer(c.from);
  type_filter(c.type);
  console.type({"n"});  // no confirmation per address
  serial_letter_all();
  EXPECT_EQ(console.keys_left(), 0u);
  std::string expected;
  for (const std::string& such : c.printed) expected += letter(such);
  EXPECT_EQ(file_bytes(kLetterFile), expected);
  if (c.printed.empty()) {
    EXPECT_FALSE(std::filesystem::exists(kLetterFile)) << "no letter, no output";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SerialRunTest,
    ::testing::Values(RunCase{"AllTypesFromTheSecond", "BBB", "", {"BBB", "CCC", "DDD", "EEE"}},
                      RunCase{"TypeZeroMeansAll", "AAA", "0", {"AAA", "BBB", "CCC", "DDD", "EEE"}},
                      RunCase{"TypeThreeFromTheThird", "CCC", "3", {"CCC", "EEE"}},
                      RunCase{"TypeThreeFromTheFirst", "AAA", "3", {"BBB", "CCC", "EEE"}},
                      RunCase{"TypeTwoFromTheLast", "EEE", "2", {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SerialLetterTest, NoForEveryAddressPrintsNothingAndOpensNoOutput) {
  choose_customer("AAA");
  type_filter("3");
  console.type({"j", "n", "n", "n"});
  serial_letter_all();
  EXPECT_EQ(console.keys_left(), 0u) << "one question for each customer of type 3";
  EXPECT_FALSE(std::filesystem::exists(kLetterFile));
  const std::string box = screens().back();
  EXPECT_NE(box.find("Mailing drucken:"), std::string::npos) << box;
  EXPECT_NE(box.find(" Adresse:"), std::string::npos);
  EXPECT_NE(box.find(" " + testing::pad("Firma EEE", 40) + " "), std::string::npos);
  EXPECT_NE(box.find(" " + testing::pad("Ort EEE", 40) + " "), std::string::npos);
  EXPECT_NE(box.find(" " + testing::pad("Hallo EEE,", 40) + " "), std::string::npos);
  EXPECT_NE(box.find(" Drucken (J/N)? "), std::string::npos);
}

TEST_F(SerialLetterTest, ConfirmedAddressesArePrintedUntilEsc) {
  choose_customer("AAA");
  type_filter("");
  console.type({"J", "j", "n", "J", kEsc});  // AAA yes, BBB no, CCC yes, ESC at DDD
  serial_letter_all();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file_bytes(kLetterFile), letter("AAA") + letter("CCC"));
  EXPECT_FALSE(print::state().port) << "the output is closed";
}

TEST_F(SerialLetterTest, APrintErrorEndsTheRunAfterTheCurrentLetter) {
  auto log = std::make_shared<print::TestPortLog>();
  print::state().port_factory = print::test_port_factory(log);
  const std::string first = letter("BBB");
  log->fail_at = first.size() + 100;  // a byte inside the second letter
  log->failures = 1;
  choose_customer("BBB");
  type_filter("");
  console.type({"n", "a"});  // no confirmation; abort at the printer error
  serial_letter_all();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(log->bytes, first + letter("CCC").substr(0, 100));
  EXPECT_EQ(log->opens, 1);
  EXPECT_EQ(log->closes, 1);
}

struct StopCase {
  const char* name;
  std::vector<std::string> keys;
  friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class SerialStopTest : public SerialLetterTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SerialStopTest, EscBeforeTheRunPrintsNothing) {
  for (const std::string& k : GetParam().keys) console.type_key(k);
  serial_letter_all();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(kLetterFile));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SerialStopTest,
    ::testing::Values(StopCase{"InTheCustomerSelection", {kEsc}},
                      StopCase{"InTheRecordBox", {"AAA", kEnter, kEsc}},
                      StopCase{"InTheTypeMask", {"AAA", kEnter, kEnter, kEsc}},
                      StopCase{"AtTheConfirmationQuestion", {"AAA", kEnter, kEnter, kEnter, kEsc}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SerialLetterTest, OneCustomerGetsOneLetter) {
  choose_customer("DDD");
  letter_to_one_customer();
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(file_bytes(kLetterFile), letter("DDD"));

  std::filesystem::remove(kLetterFile);
  console.type({kEsc});
  letter_to_one_customer();
  EXPECT_FALSE(std::filesystem::exists(kLetterFile));
}

}  // namespace
}  // namespace app::mailing
