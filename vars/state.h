// The module's state: the descriptor table, the value store and the name index.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vars/descriptor.h"
#include "vars/vars.h"

namespace vars {

struct VarsState {
  std::array<Descriptor, kDescriptorCount> table{};  // descriptor number n is table[n - 1]
  std::vector<char> store;                           // kStoreSize bytes once started
  int next_free = 1;                                 // 1-based
  // Name -> lowest descriptor number with that name; empty names are never entered.
  std::map<std::string, int, std::less<>> index;
};

VarsState& state();

// Writes message on row 24, waits for a key and ends the program with exit code 0.
[[noreturn]] void fatal_error(std::string_view message);

// "name[    i]": the element part of the index messages, i = index - 1 right-aligned in 5.
std::string indexed_name(std::string_view name, int index);

}  // namespace vars
