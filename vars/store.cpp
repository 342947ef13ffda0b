// The value store: reading, writing, clearing and copying the stored texts of variables.
//
// Every access goes through part_of(), which checks the requested characters against the
// variable's own part and the store, so that no descriptor - however it was obtained -
// reaches outside the store.
#include <algorithm>

#include "platform/cp437.h"
#include "runtime/numbers.h"
#include "vars/state.h"
#include "vars/vars.h"

namespace vars {

namespace {

// Characters [offset_in_variable, + length) of d's value in the store.
std::span<char> part_of(const Descriptor& d, long offset_in_variable, long length,
                        std::string_view operation) {
  auto& store = state().store;
  const long start = static_cast<long>(d.store_offset) - 1;
  const long total = d.total_size;
  const bool sound = start >= 0 && d.element_size >= 1 && length >= 0 &&
                     offset_in_variable >= 0 && offset_in_variable + length <= total &&
                     start + total <= static_cast<long>(store.size());
  if (!sound)
    fatal_error(std::string(operation) + std::string(": Ungültiger Speicherbereich: "_cp) + d.name());
  return {store.data() + start + offset_in_variable, static_cast<std::size_t>(length)};
}

void put(std::span<char> target, std::string_view text) {
  std::copy_n(text.begin(), std::min(text.size(), target.size()), target.begin());
}

std::string text_of(std::span<const char> part) { return std::string(part.begin(), part.end()); }

}  // namespace

std::span<char> element_of(const Descriptor& d, int index, std::string_view operation) {
  if (index > d.count)
    fatal_error(std::string(operation) + ": Index out of Range: " + indexed_name(d.name(), index));
  const long i = std::max(index - 1, 0);
  return part_of(d, i * d.element_size, d.element_size, operation);
}

std::span<char> value_area(const Descriptor& d) {
  return part_of(d, 0, d.total_size, "VARS");
}

void V_SET(std::string_view name, int index, std::string_view text) {
  const Descriptor& d = descriptor(FIND_DESCNR(name));
  const std::span<char> element = element_of(d, index, "V_SET");
  put(element, VD_NORM(text, d));
}

namespace {
// The element as V_GET reads it, without a copy.
std::string_view view_of(std::string_view name, int index) {
  const std::span<const char> element = element_of(descriptor(FIND_DESCNR(name)), index, "V_GET");
  return {element.data(), element.size()};
}
}  // namespace

std::string V_GET(std::string_view name, int index) { return std::string(view_of(name, index)); }

std::string VD_GET(const Descriptor& d, int index) { return std::string(VD_VIEW(d, index)); }

std::string_view VD_VIEW(const Descriptor& d, int index) {
  const std::span<const char> element = element_of(d, index, "VD_GET");
  return {element.data(), element.size()};
}

double V_GETREAL(std::string_view name, int index) { return runtime::TEXT_TO_REAL(view_of(name, index)); }

std::int16_t V_GETINT(std::string_view name, int index) { return runtime::TEXT_TO_INT(view_of(name, index)); }

void VD_CLEAR(const Descriptor& d) {
  const std::span<char> whole = part_of(d, 0, d.total_size, "VD_CLEAR");
  const std::string empty = VD_EMPTY(d);
  for (long at = 0; at < static_cast<long>(whole.size()); at += d.element_size)
    put(whole.subspan(static_cast<std::size_t>(at)), empty);  // empty: element-size characters
}

void V_CLEAR(std::string_view name) { VD_CLEAR(descriptor(FIND_DESCNR(name))); }

void VD_MOVE(const Descriptor& source, int source_index, const Descriptor& target,
             int target_index) {
  const int source_size = source_index == 0 ? source.total_size : source.element_size;
  const int target_size = target_index == 0 ? target.total_size : target.element_size;
  if (source_size != target_size)
    fatal_error("VD_MOVE: Inkompatible Daten: " + source.name() + "  " + target.name());
  const auto part = [](const Descriptor& d, int index) {
    return index == 0 ? part_of(d, 0, d.total_size, "VD_MOVE") : element_of(d, index, "VD_MOVE");
  };
  // Through a copy: source and target may overlap (a variable moved onto itself).
  const std::string characters = text_of(part(source, source_index));
  put(part(target, target_index), characters);
}

void V_MOVE(std::string_view source, int source_index, std::string_view target,
            int target_index) {
  const Descriptor s = V_DESC(source);
  const Descriptor t = V_DESC(target);
  VD_MOVE(s, source_index, t, target_index);
}

}  // namespace vars
