#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vars/vars.h"

namespace vars {

// Whether a declaration list ("name|S40],list|S4[3]") declares the variable.
constexpr bool list_declares(std::string_view list, std::string_view name) {
  for (std::size_t at = 0; at <= list.size();) {
    std::size_t end = list.find(',', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view entry = list.substr(at, end - at);
    if (entry.substr(0, entry.find('|')) == name) return true;
    at = end + 1;
  }
  return false;
}

// A variable of the program, named once beside the declaration list that declares it: the
// name must be one of the list's entries, or the constant does not compile.
class Var {
 public:
  consteval Var(std::string_view list, std::string_view name) : name_(name) {
    if (!list_declares(list, name)) throw "the declaration list does not declare this name";
  }
  constexpr std::string_view name() const { return name_; }

 private:
  std::string_view name_;
};

inline void V_SET(Var v, int index, std::string_view text) { V_SET(v.name(), index, text); }
inline std::string V_GET(Var v, int index) { return V_GET(v.name(), index); }
inline double V_GETREAL(Var v, int index) { return V_GETREAL(v.name(), index); }
inline std::int16_t V_GETINT(Var v, int index) { return V_GETINT(v.name(), index); }
inline void V_CLEAR(Var v) { V_CLEAR(v.name()); }
// The descriptor of a variable, found once for a caller that reads many of its elements
// (VD_GET).
inline const Descriptor& descriptor_of(Var v) { return descriptor(FIND_DESCNR(v.name())); }

// The date of today, declared when the variable store starts.
inline constexpr std::string_view kTodayDeclaration = "datum|T3]";
inline constexpr Var datum{kTodayDeclaration, "datum"};

}  // namespace vars
