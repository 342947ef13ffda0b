// The module's start: the value store, the free descriptor table and `datum`.
#include <new>

#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/state.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace vars {

void report_out_of_memory() {
  runtime::RESTORE_SCREEN();
  runtime::WRITELN("Fehler beim Initialisieren der Speicherverwaltung: OUT OF MEMORY");
  runtime::WRITELN("Programm gestoppt!");
  runtime::WRITELN();
  runtime::WAIT_KEY();
  runtime::HALT(0);
}

void vars_start() {
  std::vector<char> store;
  try {
    store.assign(kStoreSize, ' ');
  } catch (const std::bad_alloc&) {
    report_out_of_memory();
  }
  auto& s = state();
  s = VarsState{};
  s.store = std::move(store);
  V_DEFLIST(kTodayDeclaration);
  V_SET("datum", 0, runtime::ctx().rt.today_text);
}

void VARS_INIT() { runtime::USE_MODUL(vars_start, runtime::banner("VARS")); }

}  // namespace vars
