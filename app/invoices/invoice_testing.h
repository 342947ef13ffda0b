// Test support for invoice entry: the program's files and variables set up in a fresh
// directory, master-data VAT rates 19, 7 and 0, an empty working set. Include only from
// tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/invoices/invoices.h"
#include "app/shell/app_testing.h"
#include "app/shell/data_files.h"
#include "app/shell/master_data.h"
#include "runtime/keys.h"
#include "runtime/currency.h"
#include "vars/vars.h"

namespace app::invoices::testing {

// The program's toolkit in a context of its own on that console, which hides the base
// fixture's console.
class InvoiceTest : public app::testing::AppTest {
 protected:
  app::testing::KeysAtWaitsConsole console;
  runtime::ScopedContext own_context{console};

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(open_program_files());
  }

  // The files opened and the working set cleared as the program starts, VAT 19, 7 and 0.
  static bool open_program_files() {
    if (!SETUP_DATA_FILES()) return false;
    LOAD_MASTER_DATA();
    vars::V_SET("st_mwst", 1, " 19 ");
    vars::V_SET("st_mwst", 2, "  7 ");
    vars::V_SET("st_mwst", 3, "  0 ");
    CLEAR_INVOICE();
    // The old currency: documents byte for byte in their old form unless a test picks another.
    runtime::SET_CURRENCY("DEM");
    return true;
  }
  void TearDown() override { CLOSE_DATA_FILES(); }

  // Whether the text stood on the screen at some key wait of this fixture's console.
  bool shown_at_a_wait(std::string_view text) const {
    for (const auto& image : console.images_at_waits())
      if (app::testing::image_text(image).find(text) != std::string::npos) return true;
    return false;
  }

  // The screen at the latest key wait of this fixture's console.
  std::string screen_at_wait() const {
    const auto& waits = console.images_at_waits();
    return waits.empty() ? std::string() : app::testing::image_text(waits.back());
  }

  // The text of a row at the latest key wait, or at wait number i.
  std::string waited_row(int row, int column = 0, int count = 80) const {
    return app::testing::image_row(console.images_at_waits().back(), row, column, count);
  }
  std::string row_at_wait(std::size_t i, int row, int column = 0, int count = 80) const {
    return app::testing::image_row(console.images_at_waits().at(i), row, column, count);
  }

  static std::string f(int n) { return runtime::key::extended(runtime::key::kF1 + n - 1); }
  static std::string scan(int code) { return runtime::key::extended(code); }
  static std::string esc() { return std::string(1, runtime::key::kEsc); }
};

}  // namespace app::invoices::testing
