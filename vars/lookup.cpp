// Finding variables by name or number, and comparing a descriptor with a declared one.
#include "platform/cp437.h"
#include "vars/state.h"
#include "vars/vars.h"

namespace vars {

namespace {

bool type_keeps_width(int type_code) {
  return type_code == kTypeB || type_code == kTypeK || type_code == kTypeT ||
         type_code == kTypeZ || is_foreign_type(type_code);
}

bool type_keeps_decimals(int type_code) {
  return type_code == kTypeB || type_code == kTypeK || is_foreign_type(type_code);
}

}  // namespace

int V_FIND(std::string_view name) {
  const auto& index = state().index;
  const auto it = index.find(name);
  return it == index.end() ? 0 : it->second;
}

int FIND_DESCNR(std::string_view name) {
  const int number = V_FIND(name);
  if (number == 0) fatal_error("FIND_DESCNR: Variable nicht gefunden: " + std::string(name));
  return number;
}

const Descriptor& descriptor(int number) {
  if (number < 1 || number > kDescriptorCount)
    fatal_error(std::string("VARS: Ungültige Variablennummer: "_cp) + std::to_string(number));
  return state().table[static_cast<std::size_t>(number - 1)];
}

Descriptor V_DESC(std::string_view name) { return descriptor(FIND_DESCNR(name)); }

int VD_COMPARE(const Descriptor& d) {
  const int number = V_FIND(d.name());
  if (number == 0) return 0;
  const Descriptor& e = descriptor(number);
  const bool identical = d.type_code == e.type_code && d.element_size == e.element_size &&
                         (!type_keeps_width(d.type_code) || d.width == e.width) &&
                         (!type_keeps_decimals(d.type_code) || d.decimals == e.decimals) &&
                         d.count == e.count && d.total_size == e.total_size;
  return identical ? 1 : -1;
}

}  // namespace vars
