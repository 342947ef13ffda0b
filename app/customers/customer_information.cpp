// The information screen of one customer: every field with its label.
#include <string>
#include <string_view>

#include "app/customers/customer_functions.h"
#include "app/customers/customers.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

constexpr int kTitleRole = 23, kScreenRole = 22, kLabelRole = 24, kValueRole = 26;

// One row: the label, then the value as the variable gives it.
void show_row(int& row, std::string_view label, std::string_view name, int index) {
  runtime::SET_CURSOR(row, 0);
  runtime::USE_ROLE(kLabelRole);
  runtime::WRITE(label);
  runtime::USE_ROLE(kValueRole);
  runtime::WRITE(vars::V_GET(name, index));
  ++row;
}

}  // namespace

void customer_information() {
  if (PICK_CUSTOMER("Kundeninfo:") != 0) return;
  runtime::TITLE_SCREEN(kTitleRole, kScreenRole, "Kundeninfo:");
  const std::string indent(14, ' ');
  int row = 2;  // row 1 stays empty
  show_row(row, "Suchbegriff : ", "ku_such", 1);
  show_row(row, "Kurzname    : ", "ku_buha", 1);
  ++row;
  show_row(row, "Adresse     : ", "ku_adr", 1);
  for (int k = 2; k <= 6; ++k) show_row(row, indent, "ku_adr", k);
  ++row;
  show_row(row, "Anrede      : ", "ku_anrede", 1);
  ++row;
  show_row(row, "Telefon     : ", "ku_tel", 1);
  show_row(row, "FAX/BTX     : ", "ku_tel", 2);
  ++row;
  show_row(row, "Kundentyp   : ", "ku_typ", 1);
  show_row(row, "Umsatz      : ", "ku_umsatz", 1);
  ++row;
  show_row(row, "Bemerkungen : ", "ku_bem", 1);
  for (int k = 2; k <= 3; ++k) show_row(row, indent, "ku_bem", k);
  runtime::WAIT_KEY();
}

}  // namespace app::customers
