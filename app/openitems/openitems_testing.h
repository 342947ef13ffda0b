// Test support for the open-item module: the program's files in a fresh directory, a console
// that hands out keys only where the program waits for one (the ESC polls of lists and
// print runs see none), items written straight into the file, and the print jobs of the
// module on file channels with the plain "ASCII" driver. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "print/print.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/testing.h"
#include "runtime/currency.h"
#include "vars/vars.h"

namespace app::openitems::testing {

inline const std::string kEnter(1, runtime::key::kEnter), kEsc(1, runtime::key::kEsc);
inline const std::string kPgDn = std::string(1, '\0') + static_cast<char>(runtime::key::kPgDn);

class PatientConsole : public platform::HeadlessConsole {
 public:
  std::optional<std::string> read_key(bool wait) override {
    if (!wait) return std::nullopt;
    return HeadlessConsole::read_key(true);
  }
};

struct Item {
  std::string nr;
  std::string betrag;
  std::string stat = "";
  std::vector<std::string> dat = {};  // ma_dat 1, 2 ...
  std::string kuid = "";
  std::string buhaid = "";
  std::string vom = "01.12.26";
};

class OpenItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::testing::start_toolkit();
    ASSERT_TRUE(SETUP_DATA_FILES());
    LOAD_MASTER_DATA();
    vars::V_SET("datum", 1, "24.12.26");
    // The old currency: documents byte for byte in their old form unless a test picks another.
    runtime::SET_CURRENCY("DEM");
  }

  // Adds an item with ADDREC; the other fields stay blank.
  static void add(const Item& item) {
    recfiles::XSAM& file = xsam_file(kOpenItemFile);
    file.CLEARVARS();
    vars::V_SET("ma_nr", 1, item.nr);
    vars::V_SET("ma_betrag", 1, item.betrag);
    vars::V_SET("ma_stat", 1, item.stat);
    for (std::size_t k = 0; k < item.dat.size(); ++k)
      vars::V_SET("ma_dat", static_cast<int>(k + 1), item.dat[k]);
    vars::V_SET("ma_kuid", 1, item.kuid);
    vars::V_SET("ma_buhaid", 1, item.buhaid);
    vars::V_SET("ma_vom", 1, item.vom);
    vars::V_SET("ma_anrede", 1, "Sehr geehrter Herr " + item.nr + ",");
    for (int k = 1; k <= 6; ++k) vars::V_SET("ma_adr", k, "Adresse " + item.nr + " " + std::to_string(k));
    file.ADDREC();
    ASSERT_EQ(file.error_code(), 0) << item.nr;
  }

  // The item with this number read into the variables; false when there is none.
  static bool find(const std::string& nr) {
    recfiles::XSAM& file = xsam_file(kOpenItemFile);
    file.SUCHE(1, vars::V_PAD(nr, 8));
    return file.error_code() == 0;
  }

  // Print job `job` goes to a file through the plain driver.
  static void job_to_file(int job, const std::string& file_name) {
    print::Channel& ch = print::state().channels[10];
    ch = print::Channel{};
    ch.name = "Datei";
    ch.device = file_name;
    ch.driver = "ASCII";
    print::DR_JOB_SETZEN(job, "TEST", 10, 0, 0, 0, 0, 0);
  }

  // Queues keys; a text of more than one character (not an extended key) is typed out.
  void type(std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) {
      if (k.size() > 1 && k[0] != '\0') console.type_text(k);
      else console.type_key(k);
    }
  }

  // The screen at every key wait, as text.
  std::vector<std::string> screens() const {
    std::vector<std::string> out;
    for (const auto& image : console.images_at_waits()) out.push_back(app::testing::image_text(image));
    return out;
  }

  // The screens at key waits that show a text.
  std::vector<std::string> screens_with(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& s : screens())
      if (s.find(text) != std::string::npos) out.push_back(s);
    return out;
  }

  runtime::testing::TempDir dir;
  PatientConsole console;
  runtime::ScopedContext scope{console};
};

}  // namespace app::openitems::testing
