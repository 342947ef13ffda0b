// The module's state: the descriptor table, the value store and the name index.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vars/descriptor.h"
#include "vars/vars.h"

namespace vars {

struct VarsState {
  std::array<Descriptor, kDescriptorCount> table{};  // descriptor number n is table[n - 1]
  std::vector<char> store;                           // kStoreSize bytes once started
  int next_free = 1;                                 // 1-based
  // Name -> lowest descriptor number with that name; empty names are never entered.
  // Hashed, and asked with a string_view as it stands: the program looks variables up by
  // name at every V_GET and V_SET.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> index;
};

VarsState& state();

// Not enough memory for the value store at start: the message on standard output, a key,
// and the program ends with exit code 0.
[[noreturn]] void report_out_of_memory();

// Writes message on row 24, waits for a key and ends the program with exit code 0.
[[noreturn]] void fatal_error(std::string_view message);

// The characters of element index (0 and 1 are element 1) in the store. An index above the
// count, or a descriptor whose part lies outside the store, is fatal for operation.
std::span<char> element_of(const Descriptor& d, int index, std::string_view operation);

// "name[    i]": the element part of the index messages, i = index - 1 right-aligned in 5.
std::string indexed_name(std::string_view name, int index);

}  // namespace vars
