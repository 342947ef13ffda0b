// The master data "2_STAM.DAT", read by LOAD_MASTER_DATA at start. What loads is saved and
// loaded again unchanged, and printed as the head of a document page.
#include <string>
#include <vector>

#include "app/shell/letterhead.h"
#include "app/shell/master_data.h"
#include "app/shell/variables.h"
#include "fuzz/print_fuzz.h"
#include "vars/vars.h"

namespace {

// The st_ variables as the program's data-file module declares them.
constexpr std::string_view kDeclarations[] = {
    "st_gross|S35],st_kopf|S70[3],st_tex|S55[10],st_bed|S55[10]",
    "st_adr|S40[10],st_mwst|S4[3],st_ort|S30],st_zeilen|N3]",
    "r_adr|S40[6]",
};

std::vector<std::string> all_values() {
  std::vector<std::string> values;
  for (auto [name, count] : std::initializer_list<std::pair<const char*, int>>{
           {"st_gross", 1}, {"st_kopf", 3}, {"st_tex", 10}, {"st_bed", 10}, {"st_adr", 10},
           {"st_mwst", 3}, {"st_ort", 1}, {"st_zeilen", 1}})
    for (int i = 1; i <= count; ++i) values.push_back(vars::V_GET(name, i));
  values.push_back(runtime::ctx().module<app::MasterDataState>().reserved_line);
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file(std::string(app::kMasterDataFile), fuzz::bytes_of(data, size));
  fuzz::Session session;
  if (!session.start({print::DRUCKER_INIT, vars::VARS_INIT})) return 0;
  print::state().port_factory = print::test_port_factory(std::make_shared<print::TestPortLog>());
  fuzz::run_orderly([] {
    for (std::string_view list : kDeclarations) vars::V_DEFLIST(list);
    app::LOAD_MASTER_DATA();
    const std::vector<std::string> loaded = all_values();
    app::SAVE_MASTER_DATA();
    app::LOAD_MASTER_DATA();
    fuzz::check(all_values() == loaded, "the master data changed on saving and loading");
    vars::V_SET("r_adr", 1, "Firma Meier");
    if (print::DR_KANAL_OEFFNEN(1) == 0) {
      app::PRINT_LETTERHEAD(app::var::r_adr);
      print::DR_SCHLIESSEN();
    }
  });
  return 0;
}
