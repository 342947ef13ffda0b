#include "app/einvoice/seller_data.h"

#include <cerrno>
#include <iterator>
#include <string>

#include "app/einvoice/seller_variables.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/currency.h"
#include "runtime/files.h"
#include "runtime/startup.h"
#include "runtime/text_lines.h"
#include "vars/vars.h"

namespace app::einvoice {

namespace {

constexpr std::size_t kReadLimit = 1 << 20;

void declare_once() {
  if (vars::V_FIND(var::er_name.name()) != 0) return;
  for (std::string_view list : kSellerDeclarations) vars::V_DEFLIST(list);
}

void set_defaults() {
  for (vars::Var name : kSellerFields) vars::V_CLEAR(name);
  vars::V_SET(var::er_land, 1, "DE");
  vars::V_SET(var::er_waehrung, 1, "EUR");
  vars::V_SET(var::er_kat2, 1, "G");
  vars::V_SET(var::er_grund2, 1, "Steuerfreie Ausfuhrlieferung");
  vars::V_SET(var::er_kat3, 1, "E");
  vars::V_SET(var::er_grund3, 1, "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG"_cp);
  vars::V_SET(var::er_ordner, 1, "XRECHNG");
  vars::V_SET(var::er_aktiv, 1, "J");
}

// The file's values over the defaults.
void read_file() {
  if (!runtime::FILE_EXISTS(kSellerDataFile)) return;
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kSellerDataFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  const std::vector<std::string> lines = runtime::text_file_lines(bytes);
  if (lines.empty()) return;
  std::string_view header = lines[0];
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  if (header != kSellerDataHeader) return;
  // Lines a shorter file lacks keep their defaults: a cut file must not switch e-invoices off.
  for (std::size_t n = 1; n < lines.size() && n <= std::size(kSellerFields); ++n)
    vars::V_SET(kSellerFields[n - 1], 1, lines[n]);
}

}  // namespace

void LOAD_SELLER_DATA() {
  declare_once();
  set_defaults();
  read_file();
  runtime::SET_CURRENCY(vars::V_GET(var::er_waehrung, 1));
}

void SAVE_SELLER_DATA() {
  runtime::SET_CURRENCY(vars::V_GET(var::er_waehrung, 1));
  std::string file = std::string(kSellerDataHeader) + "\r\n";
  for (vars::Var name : kSellerFields) {
    std::string value = vars::V_GET(name, 1);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    file += value + "\r\n";
  }
  if (const int e = platform::write_whole_file(kSellerDataFile, file); e != 0)
    runtime::RUN_ERROR(e);
}

}  // namespace app::einvoice
