/*
 * Carries the export settings between three places: the text file, the ex_ variables that the mask
 * edits, and the Settings struct that the code computes with. Loading puts the defaults into the
 * variables first and lets the file's lines overwrite them; saving writes the variables back in
 * the order of the same table. Reading a Settings from the variables only turns text into numbers,
 * with -1 for unusable text, so the result has to pass settings_problem before it is relied on.
 * Loading also declares the variables and so comes before any reading or saving.
 */
#include "app/export/settings.h"

#include <cerrno>
#include <vector>

#include "app/export/export_variables.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/files.h"
#include "runtime/startup.h"
#include "runtime/text.h"
#include "runtime/text_lines.h"
#include "vars/vars.h"

namespace app::exports {

namespace {

constexpr std::size_t kReadLimit = 1 << 16;

// The file's lines after the header: variable and element.
struct Line {
  std::string_view name;
  int index;
};
// The order is the file format, for reading and writing alike: moving or inserting an entry would
// shift the values of existing files. An entry added at the end does no such harm, since a shorter
// file leaves the defaults of the lines it lacks.
constexpr Line kLines[] = {
    {"ex_berater", 1}, {"ex_mandant", 1}, {"ex_wjbeginn", 1}, {"ex_laenge", 1}, {"ex_skr", 1},
    {"ex_konto", 1},   {"ex_konto", 2},   {"ex_konto", 3},    {"ex_konto", 4},  {"ex_konto", 5},
    {"ex_konto", 6},   {"ex_konto", 7},
};

void declare_once() {
  // ex_berater stands for the whole set: when it is declared, the others are taken to be declared
  // too.
  if (vars::V_FIND(var::ex_berater.name()) != 0) return;
  for (std::string_view list : kExportDeclarations) vars::V_DEFLIST(list);
}

// A whole number of up to nine digits, 0 for an empty text, -1 for anything else.
long number(std::string_view text) {
  if (text.empty()) return 0;
  // Nine digits keep n below 10^9, which fits a 32-bit long and the casts to int in
  // settings_from_variables.
  if (text.size() > 9) return -1;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

long power_of_ten(int exponent) {
  long p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

void set_from(const Settings& s) {
  // Not set is 0 here and an empty text in the variable; number() turns the empty text back into
  // 0.
  vars::V_SET(var::ex_berater, 1, s.consultant > 0 ? std::to_string(s.consultant) : "");
  vars::V_SET(var::ex_mandant, 1, s.client > 0 ? std::to_string(s.client) : "");
  const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  vars::V_SET(var::ex_wjbeginn, 1, two(s.fiscal_day) + "." + two(s.fiscal_month));
  vars::V_SET(var::ex_laenge, 1, std::to_string(s.account_length));
  vars::V_SET(var::ex_skr, 1, s.chart);
  for (int k = 0; k < kAccountCount; ++k)
    vars::V_SET(var::ex_konto, k + 1, std::to_string(s.accounts[static_cast<std::size_t>(k)]));
}

}  // namespace

std::array<long, kAccountCount> default_accounts(std::string_view chart, int account_length) {
  // The automatic revenue accounts of the two charts at account length 4; a longer length
  // appends zeros, as the charts do.
  const bool skr04 = chart == "SKR04";
  const std::array<long, kAccountCount> four =
      skr04 ? std::array<long, kAccountCount>{4400, 4300, 4120, 4125, 4337, 4185, 0}
            : std::array<long, kAccountCount>{8400, 8300, 8120, 8125, 8337, 8195, 0};
  std::array<long, kAccountCount> out{};
  // At length 6 the scale is 100, so 8400 becomes 840000.
  const long scale = power_of_ten(account_length > 4 ? account_length - 4 : 0);
  for (int k = 0; k < kCollectiveDebtor; ++k)
    out[static_cast<std::size_t>(k)] = four[static_cast<std::size_t>(k)] * scale;
  // The collective debtor has one digit more than the revenue accounts: 10000 at length 4, 1000000
  // at length 6.
  out[kCollectiveDebtor] = power_of_ten(account_length);
  return out;
}

Settings default_settings() {
  Settings s;
  s.accounts = default_accounts(s.chart, s.account_length);
  return s;
}

void LOAD_EXPORT_SETTINGS() {
  declare_once();
  // The defaults go in before any early return, so the settings are complete even without a usable
  // file, and a second load discards edits that were not saved.
  set_from(default_settings());
  if (!runtime::FILE_EXISTS(kSettingsFile)) return;
  // Cleared so that a value found after a failed read comes from that read; a failure that sets
  // none is reported as 100.
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kSettingsFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  const std::vector<std::string> lines = runtime::text_file_lines(bytes);
  if (lines.empty() || runtime::TRIM(lines[0]) != kSettingsHeader) return;
  for (std::size_t n = 1; n < lines.size() && n <= std::size(kLines); ++n)
    vars::V_SET(kLines[n - 1].name, kLines[n - 1].index, lines[n]);
}

void SAVE_EXPORT_SETTINGS() {
  std::string file = std::string(kSettingsHeader) + "\r\n";
  for (const Line& line : kLines) file += runtime::TRIM(vars::V_GET(line.name, line.index)) + "\r\n";
  if (const int e = platform::write_whole_file(kSettingsFile, file); e != 0) runtime::RUN_ERROR(e);
}

Settings settings_from_variables() {
  Settings s;
  s.consultant = number(runtime::TRIM(vars::V_GET(var::ex_berater, 1)));
  s.client = number(runtime::TRIM(vars::V_GET(var::ex_mandant, 1)));
  const std::string start = runtime::TRIM(vars::V_GET(var::ex_wjbeginn, 1));
  const std::size_t dot = start.find('.');
  // Without a dot both parts become -1, which settings_problem refuses. A third part fails too:
  // "01.04.27" leaves "04.27" for the month, and that is no number.
  s.fiscal_day = dot == std::string::npos ? -1 : static_cast<int>(number(start.substr(0, dot)));
  s.fiscal_month = dot == std::string::npos ? -1 : static_cast<int>(number(start.substr(dot + 1)));
  s.account_length = static_cast<int>(number(runtime::TRIM(vars::V_GET(var::ex_laenge, 1))));
  s.chart = runtime::TRIM(vars::V_GET(var::ex_skr, 1));
  for (int k = 0; k < kAccountCount; ++k)
    s.accounts[static_cast<std::size_t>(k)] = number(runtime::TRIM(vars::V_GET(var::ex_konto, k + 1)));
  return s;
}

// Names only the first problem. The order of the tests matters, since later ones compute with
// values that earlier ones have limited.
std::string settings_problem(const Settings& s) {
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.chart != "SKR03" && s.chart != "SKR04") return "Kontenrahmen SKR03 oder SKR04";
  if (s.account_length < 4 || s.account_length > 8) return std::string("Sachkontenlänge 4 bis 8"_cp);
  // The month is checked before it serves as an index. The table grants February 29 days, and the
  // last condition takes the 29th away again, so 28.02 is the latest start in that month.
  if (s.fiscal_month < 1 || s.fiscal_month > 12 || s.fiscal_day < 1 ||
      s.fiscal_day > kDaysInMonth[s.fiscal_month - 1] || (s.fiscal_month == 2 && s.fiscal_day == 29))
    return "Beginn des Wirtschaftsjahres TT.MM";
  // 0 passes as not set, so incomplete settings can be saved; the export itself insists on both
  // numbers.
  if (s.consultant != 0 && (s.consultant < 1001 || s.consultant > 9999999))
    return "Beraternummer 1001 bis 9999999";
  if (s.client < 0 || s.client > 99999) return "Mandantennummer 1 bis 99999";
  // With L at most 8, ten times this limit is 10^9 and still fits a 32-bit long. At L = 4 revenue
  // accounts run from 1 to 9999 and the debtor from 10000 to 99999.
  const long revenue_limit = power_of_ten(s.account_length);
  for (int k = 0; k < kCollectiveDebtor; ++k) {
    const long a = s.accounts[static_cast<std::size_t>(k)];
    if (a <= 0 || a >= revenue_limit) return std::string("Erlöskonten mit höchstens L Stellen"_cp);
  }
  const long debtor = s.accounts[kCollectiveDebtor];
  if (debtor < revenue_limit || debtor >= 10 * revenue_limit) return "Sammeldebitor mit L+1 Stellen";
  return {};
}

}  // namespace app::exports
