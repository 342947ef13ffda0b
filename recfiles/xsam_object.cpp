// The object's common parts: error state, key comparison, tables in memory, helpers.
#include <algorithm>
#include <cstring>
#include <new>

#include "recfiles/net_io.h"
#include "recfiles/xsam.h"
#include "vars/vars.h"

namespace recfiles {

// Holds the parts of a file object that live in memory: the error code with its argument and
// source, the key, order and allocation tables sized from the layout, and helpers that walk the
// key and field variables. close_handle clears the cache and closes the handle but writes nothing,
// so an object destroyed without CLOSE leaves tables and status byte on disk as they were.
XSAM::~XSAM() {
  if (open_) close_handle();
}

int XSAM::compare_keys(std::string_view a, std::string_view b) const {
  const int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

void XSAM::set_error(int code, std::string_view argument, std::string_view source) {
  error_ = static_cast<std::int16_t>(code);
  error_argument_.assign(argument.substr(0, 30));
  error_source_.assign(source.substr(0, 20));
}

// index counts from 1; the value is brought to the key length, the width of one slot in keys_.
std::string XSAM::variable_key(int index) const {
  const vars::Descriptor& d = vars::descriptor(key_vars_[index - 1]);
  return vars::V_PAD(vars::VD_GET(d, 1), static_cast<int>(key_length(index)));
}

// Keys first, then fields, the order of the descriptors in the header; a key that is also a field
// appears twice.
std::vector<int> XSAM::record_variables() const {
  std::vector<int> v(key_vars_.begin(), key_vars_.begin() + layout_.n);
  v.insert(v.end(), fields_.begin(), fields_.begin() + layout_.m);
  return v;
}

// Key areas blank, allocation table blank, order tables zero; false without memory.
bool XSAM::allocate_tables() {
  try {
    const auto c = static_cast<std::size_t>(layout_.capacity);
    for (int i = 0; i < kMaxIndexes; ++i) {
      if (i < layout_.n) {
        keys_[i].assign(static_cast<std::size_t>(layout_.key_length[i]) * c, ' ');
        order_[i].assign(c, 0);
        order_used_[i] = 0;
      } else {
        keys_[i].clear();
        order_[i].clear();
        order_used_[i] = 0;
      }
    }
    allocation_.assign(c, kSlotFree);
    return true;
  } catch (const std::bad_alloc&) {
    release_tables();
    return false;
  }
}

void XSAM::release_tables() {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  for (auto& k : keys_) std::string().swap(k);
  for (auto& o : order_) OrderTable().swap(o);
  order_used_.fill(0);
  std::string().swap(allocation_);
}

void XSAM::close_handle() {
  cache_.clear();
  close_unchecked(handle_);
  handle_ = 0;
}

void XSAM::CLEARVARS() {
  for (int nr : record_variables()) vars::VD_CLEAR(vars::descriptor(nr));
}

// Slots count from 1, so 0 can mean a full file: with "11 1" the result is 3.
std::int32_t XSAM::NEXTFREESATZ() {
  error_ = 0;
  const std::size_t p = allocation_.find(kSlotFree);
  if (p == std::string::npos) {
    set_error(xsam_error::kFileFull, "", "NEXTFREESATZ");
    return 0;
  }
  return static_cast<std::int32_t>(p + 1);
}

}  // namespace recfiles
