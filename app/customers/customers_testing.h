// Test support for the customer file: the program's files set up in a fresh directory and
// customers stored directly. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "platform/headless_console.h"
#include "print/print.h"
#include "runtime/context.h"
#include "vars/vars.h"

namespace app::customers::testing {

struct Customer {
  std::string such{};
  std::string typ{};
  std::array<std::string, 6> adr{};
  std::array<std::string, 2> tel{};
  std::string umsatz{};
  std::string buha = "X";
  std::string id{};
};

// A console whose keys are taken only where the program waits for one, unless polls are
// let through: the lists look for ESC after every record and would take a key typed ahead
// for the prompt at the end.
class WaitingConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    if (!wait && !polls_take_keys) return std::nullopt;
    return HeadlessConsole::read_key(wait);
  }
  bool polls_take_keys = false;
};

class CustomersTest : public app::testing::AppTest {
 protected:
  // This console takes the place of the fixture's own for the whole test.
  WaitingConsole console;
  runtime::ScopedContext scope_{console};

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
  }
  void TearDown() override { CLOSE_DATA_FILES(); }

  static recfiles::XSAM& file() { return xsam_file(kCustomerFile); }

  static void add(const Customer& c) {
    file().CLEARVARS();
    vars::V_SET("ku_such", 0, c.such);
    vars::V_SET("ku_typ", 0, c.typ);
    vars::V_SET("ku_id", 0, c.id);
    for (int k = 0; k < 6; ++k) vars::V_SET("ku_adr", k + 1, c.adr[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 2; ++k) vars::V_SET("ku_tel", k + 1, c.tel[static_cast<std::size_t>(k)]);
    vars::V_SET("ku_umsatz", 0, c.umsatz);
    vars::V_SET("ku_buha", 0, c.buha);
    file().ADDREC();
    ASSERT_EQ(file().error_code(), 0) << c.such;
  }

  // The keys that fill the customer mask field by field, from the search term on, each
  // ended with ENTER; ENTER after the last field ends the mask.
  static std::vector<std::string> mask_keys(const std::vector<std::string>& fields) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < kMaskFields; ++i) {
      if (i < fields.size())
        for (char c : fields[i]) keys.emplace_back(1, c);
      keys.emplace_back("\r");
    }
    return keys;
  }
  static constexpr std::size_t kMaskFields = 16;

  // Whether a screen image shows every text, each on some row.
  static ::testing::AssertionResult shows(const std::vector<std::uint8_t>& image,
                                          const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
      bool found = false;
      for (int r = 0; r < 25 && !found; ++r)
        found = app::testing::image_row(image, r).find(t) != std::string::npos;
      if (!found)
        return ::testing::AssertionFailure()
               << "\"" << t << "\" not on the screen:\n" << app::testing::image_text(image);
    }
    return ::testing::AssertionSuccess();
  }

  // The search terms of the file in the order of index 1.
  static std::vector<std::string> keys_in_order() {
    std::vector<std::string> keys;
    for (file().FIRST(1); file().error_code() == 0; file().PLUS()) keys.push_back(value("ku_such"));
    return keys;
  }

  // Print job `job` goes to a file through the plain "ASCII" driver (line end CR LF, form
  // feed FF, no other control bytes).
  static void print_job_to_file(int job, const std::string& file_name) {
    print::Channel& channel = print::state().channels[kFileChannel];
    channel = print::Channel{};
    channel.name = "Datei";
    channel.device = file_name;
    channel.driver = "ASCII";
    print::DR_JOB_SETZEN(job, "TEST", kFileChannel, 0, 0, 0, 0, 0);
  }
  static constexpr int kFileChannel = 5;

  // The trimmed value of a variable element (elements count from 1; 0 is element 1).
  static std::string value(std::string_view name, int index = 0) {
    std::string v = vars::V_GET(name, index);
    v.erase(v.find_last_not_of(' ') + 1);
    return v;
  }
};

}  // namespace app::customers::testing
