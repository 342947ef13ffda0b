// The customer statement: the open items of one customer, from index 2 (ma_kuid).
#include <string>

#include "app/openitems/item_file.h"
#include "app/openitems/openitems.h"
#include "app/shell/variables.h"
#include "print/lists/list_generator.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::openitems {

namespace {

namespace e = recfiles::xsam_error;

class StatementList : public print::lists::BILDLISTE {
 public:
  explicit StatementList(StatementCall call)
      : BILDLISTE(0, 0, "Offene Posten " + runtime::TRIM(vars::V_GET(var::ku_buha, 1)),
                  "Beleg     vom            Betrag  Mahnstufe und Mahndaten"),
        call_(call),
        customer_(vars::V_GET(var::ku_id, 1)) {}

  void read_first_record() override {
    // Items typed in by hand carry no customer number: a customer without a number has
    // none of them.
    if (runtime::TRIM(customer_).empty()) {
      status = e::kKeyNotFound;
    } else {
      items().SUCHE(kCustomerIndex, customer_);
      status = items().error_code();
    }
    if (status == 0) return;
    if (status != e::kKeyNotFound && status != e::kEmpty) {
      report_failure();
    } else if (call_ == StatementCall::kMenu) {
      runtime::CLEAR_SCREEN();
      runtime::MESSAGE_BOX(0, 0, "Kontoauszug:\\Es sind keine Posten\\gespeichert!\\");
      runtime::WAIT_KEY();
    }
  }
  void read_next_record() override {
    items().PLUS();
    status = items().error_code();
    // The items of one customer stand together in index 2; the next customer ends the list.
    if (status == 0 && vars::V_GET(var::ma_kuid, 1) != customer_) status = e::kPastEnd;
  }
  void show_record() override {
    std::string line = item(var::ma_nr) + "  " + item(var::ma_vom) + "  " + item(var::ma_betrag) + "  " +
                       item(var::ma_stat);
    for (int k = 1; k <= 4; ++k) line += " " + item(var::ma_dat, k);
    runtime::WRITELN(line);
    ++line_count;
    sum += vars::V_GETREAL(var::ma_betrag, 1);
  }
  void before_list_end_rule() override { runtime::WRITELN("Summe: " + trimmed_amount(sum)); }

 private:
  StatementCall call_;
  std::string customer_;
  double sum = 0;
};

}  // namespace

std::int16_t CUSTOMER_STATEMENT(StatementCall call) {
  StatementList list(call);
  print::lists::LISTENANZEIGE(list);
  return list.status == 27 ? 27 : 0;
}

}  // namespace app::openitems
