// Test support for the mailing program: the program's files and master data set up in a
// fresh directory, the working text reset, and the letter job on a file channel with the
// plain ASCII driver. Include only from tests.
#pragma once

#include <array>
#include <string>

#include "app/mailing/mailing.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "print/print.h"
#include "runtime/keys.h"
#include "vars/vars.h"
#include "tests/support/text_columns.h"

namespace app::mailing::testing {

inline constexpr const char* kLetterFile = "BRIEF.TXT";
inline constexpr int kLetterChannel = 6;

using test_text::pad;
using test_text::blanks;

inline std::string key(int scan) { return runtime::key::extended(scan); }
inline const std::string kEnter = "\r", kEsc = "\x1b";

// What a driver sends for the pitch and width slots a letter uses; all empty with the
// plain ASCII driver.
struct SlotMarks {
  std::string cpi10, cpi12, wide_on, wide_off;
};

// The letter as a driver without character translation prints it, written out from the
// rules of the letterhead and the letter: "NL" is CR LF, "FF" a form feed, the pitch and
// width slots what marks gives. The master data are those MailingTest sets; address and
// salutation as given, the working text's subject and lines 1 .. 35.
inline std::string expected_letter(const std::array<std::string, 6>& address,
                                   const std::string& salutation, const WorkingText& text,
                                   const SlotMarks& marks = {}) {
  const std::string nl = "\r\n";
  std::string out = marks.cpi10 + blanks(7) + marks.wide_on + pad("Muster GmbH", 35) +
                    marks.wide_off + nl;
  for (int k = 1; k <= 3; ++k) out += blanks(7) + pad("Kopfzeile " + std::to_string(k), 70) + nl;
  out += marks.cpi12;
  const int offset = 2;
  for (int i = 1; i <= offset + 10; ++i) {
    if (i <= offset)
      out += blanks(54);
    else if (i - offset <= 6)
      out += blanks(10) + pad(address[static_cast<std::size_t>(i - offset - 1)], 40) + blanks(4);
    else
      out += blanks(10) + blanks(40);
    if (i >= 2 && i <= 11) out += pad("Absender " + std::to_string(i - 1), 40);
    out += nl;
  }
  out += blanks(9) + pad(text.subject, 40) + blanks(5) + pad("Bonn, den", 30) + "24.12.26";
  out += nl + nl + nl;
  out += marks.cpi10 + blanks(8) + pad(salutation, 40) + nl + nl;
  for (int k = 0; k < kEditedLines; ++k)
    out += blanks(8) + pad(text.lines[static_cast<std::size_t>(k)], 64) + nl;
  return out + "\f";
}

class MailingTest : public app::testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_MASTER_DATA();
    // The program's date first: the working text takes it when it is emptied.
    vars::V_SET("datum", 1, "24.12.26");
    reset_working_text();
    print::Channel& c = print::state().channels[kLetterChannel];
    c = print::Channel{};
    c.name = "Briefe";
    c.device = kLetterFile;
    c.driver = "ASCII";
    print::state().jobs[kLetterJob].channels = {kLetterChannel, 0, 0, 0, 0, 0};
    vars::V_SET("st_gross", 1, "Muster GmbH");
    for (int k = 1; k <= 3; ++k) vars::V_SET("st_kopf", k, "Kopfzeile " + std::to_string(k));
    for (int k = 1; k <= 10; ++k) vars::V_SET("st_adr", k, "Absender " + std::to_string(k));
    vars::V_SET("st_ort", 1, "Bonn, den");
    vars::V_SET("st_zeilen", 1, "2");
  }

  // A letter text: subject and every line of its own.
  static void fill_letter_text() {
    WorkingText& t = working_text();
    t.name = pad("RUND", kNameWidth);
    t.subject = pad("Einladung zum Fest", kSubjectWidth);
    for (int k = 1; k <= kStoredLines; ++k)
      t.lines[static_cast<std::size_t>(k - 1)] = pad("Zeile " + std::to_string(k), kLineWidth);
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
