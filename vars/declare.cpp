// Declaring variables: declaration lists, type specifications, descriptors from files.
#include <cstdint>

#include "platform/cp437.h"
#include "runtime/numbers.h"
#include "vars/state.h"
#include "vars/vars.h"

namespace vars {

namespace {

std::string invalid_definition(std::string_view operation, std::string_view what) {
  return std::string(operation) + std::string(": Ungültige Variablendefinition "_cp) +
         std::string(what);
}

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Element size, width and decimals of one type letter; false for an unknown letter.
struct TypeLayout {
  std::int16_t type_code;
  int element_size;
  int width;
  int decimals;
};

// Reads the number after the letter as n and the one after a colon as d, 0 without a colon. Sizes
// are not checked here; GETVARDAT refuses those out of range.
bool layout_of(char letter, std::string_view rest, TypeLayout& out) {
  const int n = runtime::TEXT_TO_INT(rest);
  const std::size_t colon = rest.find(':');
  const int d = colon == std::string_view::npos ? 0 : runtime::TEXT_TO_INT(rest.substr(colon + 1));
  switch (letter) {
    case 'S': out = {kTypeS, n, 0, 0}; return true;
    case 'N': out = {kTypeN, n, 0, 0}; return true;
    // B7:2 takes 7 + 2 + 1 = 10 characters, and B7 still takes 8. K adds one more, so K5:2 takes
    // 9.
    case 'B': out = {kTypeB, n + d + 1, n, d}; return true;
    case 'K': out = {kTypeK, n + d + 2, n, d}; return true;
    case 'H': out = {kTypeH, 3, 0, 0}; return true;
    case 'T': {
      // A missing or unknown number falls back to 3, so T and T9 both take 8 characters.
      const int w = n >= 1 && n <= 4 ? n : 3;
      static constexpr int kSizes[] = {0, 2, 5, 8, 10};
      out = {kTypeT, kSizes[w], w, 0};
      return true;
    }
    case 'D':
      switch (n) {
        case 1: out = {kTypeD1, 9, 0, 0}; break;
        case 3: out = {kTypeD3, 11, 0, 0}; break;
        case 4: out = {kTypeD4, 11, 0, 0}; break;
        default: out = {kTypeD2, 9, 0, 0}; break;
      }
      return true;
    case 'G': out = {kTypeG, 11, 0, 0}; return true;
    case 'L': out = {kTypeL, 1, 0, 0}; return true;
    case 'Z': {
      const int w = n >= 1 && n <= 3 ? n : 2;
      static constexpr int kSizes[] = {0, 2, 5, 8};
      out = {kTypeZ, kSizes[w], w, 0};
      return true;
    }
    default: return false;
  }
}

// Descriptor numbers are 1-based, which leaves 0 to say that the table is full. A name length of 0
// marks a free entry.
int lowest_free_descriptor(const VarsState& s) {
  for (int i = 0; i < kDescriptorCount; ++i)
    if (s.table[static_cast<std::size_t>(i)].name_field[0] == 0) return i + 1;
  return 0;
}

// Takes the next part of the store and the lowest free descriptor for d. A descriptor with
// an empty name stays free; its store part is spent all the same.
void allocate(Descriptor d, std::string_view operation, std::string_view shown_name) {
  auto& s = state();
  const int number = lowest_free_descriptor(s);
  if (number == 0) fatal_error(std::string(operation) + ": Zu viele Variablen: " + std::string(shown_name));
  // The last position the variable would take: from 9 with 5 characters it is 13. Both limits are
  // tested before the table or the store position changes.
  const long end = static_cast<long>(s.next_free) - 1 + d.total_size;
  if (end > static_cast<long>(s.store.size()))
    fatal_error(std::string(operation) + ": Speicher voll: " + std::string(shown_name));

  d.store_offset = static_cast<std::int16_t>(s.next_free);
  s.next_free += d.total_size;
  Descriptor& slot = s.table[static_cast<std::size_t>(number - 1)];
  slot = d;
  // Clearing works on the table entry, which by now has its type, sizes and new offset.
  VD_CLEAR(slot);
  const std::string name = slot.name();
  if (!name.empty()) s.index.try_emplace(name, number);  // an earlier one keeps the name
}

}  // namespace

// Fills the type, sizes and count of d; the name and the store offset are left to the callers.
void GETVARDAT(std::string_view specification, Descriptor& d) {
  std::string_view spec = specification;
  const std::size_t open = spec.find('[');
  const std::size_t close = spec.find(']');
  int count = 1;
  if (open != std::string_view::npos) {
    count = runtime::TEXT_TO_INT(spec.substr(open + 1));  // leading digits, up to "]"
    // "S5[3]" is cut to "S5" with count 3, "S5]" to "S5" with count 1. Without brackets the whole
    // text is the type.
    spec = spec.substr(0, open);
  } else if (close != std::string_view::npos) {
    spec = spec.substr(0, close);
  }

  TypeLayout layout{};
  if (spec.empty() || !layout_of(upper_letter(spec[0]), spec.substr(1), layout))
    fatal_error(invalid_definition("GETVARDAT", spec));

  // The store holds at most 30000 characters and every value passes through a text of at
  // most 255, so anything else cannot be a variable.
  const long total = static_cast<long>(count) * layout.element_size;
  // 117 elements of 255 make 29835 and pass; 118 make 30090 and are refused. Width needs its own
  // test: B-1:2 would have an element size of 2 but a width of -1.
  if (count < 1 || layout.element_size < 1 || layout.element_size > kMaxElementSize ||
      layout.width < 0 || layout.decimals < 0 || total > kStoreSize)
    fatal_error(invalid_definition("GETVARDAT", specification));

  // The checks above bound these numbers, so the 16-bit casts lose nothing.
  d.type_code = layout.type_code;
  d.element_size = static_cast<std::int16_t>(layout.element_size);
  d.width = static_cast<std::int16_t>(layout.width);
  d.decimals = static_cast<std::int16_t>(layout.decimals);
  d.count = static_cast<std::int16_t>(count);
  d.total_size = static_cast<std::int16_t>(total);
}

void V_DEFINE(std::string_view name, std::string_view specification) {
  Descriptor d;
  d.set_name(name);
  GETVARDAT(specification, d);
  // Passes the uncut name, so messages show it as the caller wrote it.
  allocate(d, "V_DEFINE", name);
}

void VD_DEFINE(const Descriptor& d) {
  // These numbers did not come through GETVARDAT, so they are checked here before allocate uses
  // them.
  if (!descriptor_is_valid(d)) fatal_error(invalid_definition("VD_DEFINE", d.name()));
  allocate(d, "VD_DEFINE", d.name());
}

// Works out beforehand whether the table and the store have room, changing neither. Descriptors
// with a non-zero VD_COMPARE result need no room here. Two equal new ones in the list both count,
// just as allocate would spend room on both.
bool defines_fit(std::span<const Descriptor> descriptors) {
  const auto& s = state();
  int free_descriptors = 0;
  for (const Descriptor& d : s.table)
    if (d.name_field[0] == 0) ++free_descriptors;
  long bytes = 0;
  int count = 0;
  for (const Descriptor& d : descriptors) {
    if (VD_COMPARE(d) != 0) continue;
    ++count;
    bytes += d.total_size;
  }
  // next_free is 1-based: at 9, eight characters are taken.
  const long free_bytes = static_cast<long>(s.store.size()) - (static_cast<long>(s.next_free) - 1);
  return count <= free_descriptors && bytes <= free_bytes;
}

void V_DEFLIST(std::string_view list) {
  int position = 1;
  for (;;) {
    const std::string item = V_TOKEN(list, position, ",");
    // An empty item ends the list, so nothing after ",," is declared.
    if (item.empty()) return;
    const std::size_t bar = item.find('|');
    // An item without a bar is skipped and takes no descriptor.
    if (bar == std::string::npos) continue;
    V_DEFINE(std::string_view(item).substr(0, bar), std::string_view(item).substr(bar + 1));
  }
}

}  // namespace vars
