// Test support for the mailing program: the program's files and master data set up in a
// fresh directory, the working text reset, and the letter job on a file channel with the
// plain ASCII driver. Include only from tests.
#pragma once

#include <string>

#include "app/mailing/mailing.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "print/print.h"
#include "runtime/keys.h"
#include "vars/vars.h"

namespace app::mailing::testing {

inline constexpr const char* kLetterFile = "BRIEF.TXT";
inline constexpr int kLetterChannel = 6;

inline std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

inline std::string key(int scan) { return runtime::key::extended(scan); }
inline const std::string kEnter = "\r", kEsc = "\x1b";

class MailingTest : public app::testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_MASTER_DATA();
    reset_working_text();
    print::Channel& c = print::state().channels[kLetterChannel];
    c = print::Channel{};
    c.name = "Briefe";
    c.device = kLetterFile;
    c.driver = "ASCII";
    print::state().jobs[kLetterJob].channels = {kLetterChannel, 0, 0, 0, 0, 0};
  }

  // A stored text made directly in the file: the name, "<name> comment", "<name> subject"
  // and every line k (1 .. 40) "<name> line k".
  static void store_text(const std::string& name, const std::string& date = "01.02.93") {
    vars::V_SET("te_name", 1, name);
    vars::V_SET("te_vom", 1, date);
    vars::V_SET("te_kommentar", 1, name + " comment");
    vars::V_SET("te_betreff", 1, name + " subject");
    for (int k = 1; k <= kStoredLines; ++k)
      vars::V_SET("te_text", k, name + " line " + std::to_string(k));
    recfiles::XSAM& file = xsam_file(kTextFile);
    file.ADDREC();
    ASSERT_EQ(file.error_code(), 0);
  }

  // Keys that choose a text in the selection dialog: its name in the search mask, then
  // ENTER on the record shown.
  void choose(const std::string& name) {
    console.type_text(name);
    console.type({kEnter, kEnter});
  }

  // Whether a text of that name is in the file; its values are then in the te_ fields.
  static bool stored(const std::string& name) {
    recfiles::XSAM& file = xsam_file(kTextFile);
    file.SUCHE(1, pad(name, kNameWidth));
    return file.error_code() == 0;
  }

  // The rows of the screen at the n-th key wait, counted from the end (1 = the last).
  std::string row_at_wait(int row, int column, int count, std::size_t from_end = 1) const {
    const auto& waits = console.images_at_waits();
    if (waits.size() < from_end) return {};
    return app::testing::image_row(waits[waits.size() - from_end], row, column, count);
  }
};

}  // namespace app::mailing::testing
