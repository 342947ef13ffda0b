// The export settings, kept in "2_EXPO.DAT" beside the master data: a header line, then one
// value per line. A missing file, or one with another header, gives the defaults.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace app::exports {

inline constexpr std::string_view kSettingsFile = "2_EXPO.DAT";
inline constexpr std::string_view kSettingsHeader = "KORV+ Export";

// The accounts of the settings, in the order of ex_konto's elements.
enum Account : int {
  kFullRateAccount,     // revenue, VAT key blank (the full rate)
  kReducedRateAccount,  // revenue, VAT key "1"
  kCategoryGAccount,    // revenue, VAT key "2" with the e-invoice category G (export)
  kCategoryKAccount,    // ... category K (intra-community supply)
  kCategoryAEAccount,   // ... category AE (reverse charge)
  kTypeThreeAccount,    // revenue of invoices of type 3 (gross without VAT)
  kCollectiveDebtor,    // debtor of recipients that are no customer
  kAccountCount
};

struct Settings {
  long consultant = 0;  // Beraternummer, 0 when not set
  long client = 0;      // Mandantennummer, 0 when not set
  int fiscal_day = 1, fiscal_month = 1;  // first day of the fiscal year
  int account_length = 4;                // general-ledger account length L
  std::string chart = "SKR03";
  std::array<long, kAccountCount> accounts{};
};

// The defaults of a chart of accounts ("SKR03" or "SKR04") and an account length.
std::array<long, kAccountCount> default_accounts(std::string_view chart, int account_length);
Settings default_settings();

// Declares the ex_ variables when they are not yet declared and loads the file into them.
// A read error is fatal.
void LOAD_EXPORT_SETTINGS();
// Rewrites the file from the variables, safely; a write error is fatal.
void SAVE_EXPORT_SETTINGS();
// The settings as the variables hold them.
Settings settings_from_variables();
// What is wrong with the settings, or empty (CP437).
std::string settings_problem(const Settings& s);

}  // namespace app::exports
