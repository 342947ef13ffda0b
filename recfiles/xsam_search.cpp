// Searches over the order tables and positioning in index order.
#include "recfiles/xsam.h"
#include "runtime/text.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

std::string_view trim_right(std::string_view key) {
  const std::size_t end = key.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : key.substr(0, end + 1);
}

}  // namespace

int XSAM::compare_at(int index, std::int32_t position, std::string_view key, bool prefix) const {
  const std::uint16_t slot = order_[index - 1][position - 1];
  if (slot == 0) return 1;  // an unused entry counts as greater than every key
  std::string_view stored = search_key(index, slot);
  if (prefix) stored = stored.substr(0, key.size());
  if (plain_compare_) {
    // compare_keys itself, without the virtual call, in the searches' inner loop
    const int c = stored.compare(key);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  }
  return compare_keys(stored, key);
}

XSAM::Bisection XSAM::bisect(int index, std::string_view key, bool prefix) const {
  Bisection b{1, static_cast<std::int32_t>(layout_.capacity)};
  do {
    const std::int32_t mid = (b.lo + b.hi) / 2;
    if (compare_at(index, mid, key, prefix) < 0)
      b.lo = mid;
    else
      b.hi = mid;
  } while (b.hi != b.lo && b.hi != b.lo + 1);
  return b;
}

std::int32_t XSAM::SUCHERECORD(int index, std::string_view key) {
  if (!open_) {
    set_error(e::kNotOpen, "", "SUCHERECORD");
    return 0;
  }
  if (!valid_index(index)) {
    set_error(e::kBadIndex, runtime::INT_TEXT(index), "SUCHERECORD");
    return 0;
  }
  if (order_[index - 1][0] == 0) {
    set_error(e::kEmpty, "", "SUCHERECORD");
    return 0;
  }
  const Bisection b = bisect(index, key, false);
  error_ = 0;
  if (compare_at(index, b.lo, key, false) == 0) return b.lo;
  if (compare_at(index, b.hi, key, false) == 0) return b.hi;
  set_error(e::kKeyNotFound, key, "SUCHERECORD");
  return 0;
}

std::int32_t XSAM::POSRECORD(int index, std::string_view key, PosMode mode) {
  if (!open_) {
    set_error(e::kNotOpen, "", "POSRECORD");
    return 0;
  }
  if (!valid_index(index)) {
    set_error(e::kBadIndex, runtime::INT_TEXT(index), "POSRECORD");
    return 0;
  }
  const std::vector<std::uint16_t>& table = order_[index - 1];
  if (table[0] == 0 && mode != PosMode::kInsert) {
    set_error(e::kEmpty, "", "POSRECORD");
    return 0;
  }
  key = trim_right(key);
  error_ = 0;
  if (key.empty()) return 1;
  const Bisection b = bisect(index, key, true);
  const int at_lo = compare_at(index, b.lo, key, true);
  const int at_hi = compare_at(index, b.hi, key, true);
  if (mode == PosMode::kEqual) {
    if (at_lo == 0) return b.lo;
    if (at_hi == 0) return b.hi;
  } else if (mode == PosMode::kAtLeast) {
    if (table[b.lo - 1] != 0 && at_lo >= 0) return b.lo;
    if (table[b.hi - 1] != 0 && at_hi >= 0) return b.hi;
  } else {
    if (at_lo >= 0) return b.lo;  // also an unused entry
    if (at_hi < 0) {
      if (b.hi == layout_.capacity) {
        set_error(e::kPastEnd, "", "POSRECORD");
        return 0;
      }
      return b.hi + 1;
    }
    return b.hi;
  }
  set_error(e::kKeyNotFound, key, "POSRECORD");
  return 0;
}

void XSAM::SUCHE(int index, std::string_view key) {
  if (!open_) return set_error(e::kNotOpen, "", "SUCHE");
  if (!valid_index(index)) return set_error(e::kBadIndex, runtime::INT_TEXT(index), "SUCHE");
  has_current_ = false;
  const std::int32_t p = SUCHERECORD(index, key);
  if (error_ == 0) GET(index, p);
}

void XSAM::POS(int index, std::string_view key, PosMode mode) {
  if (!open_) return set_error(e::kNotOpen, "", "POS");
  if (!valid_index(index)) return set_error(e::kBadIndex, runtime::INT_TEXT(index), "POS");
  has_current_ = false;
  const std::int32_t p = POSRECORD(index, key, mode);
  if (error_ == 0) GET(index, p);
}

bool XSAM::EXIST(int index, std::string_view key) {
  if (!open_) {
    set_error(e::kNotOpen, "", "EXIST");
    return false;
  }
  if (!valid_index(index)) {
    set_error(e::kBadIndex, runtime::INT_TEXT(index), "EXIST");
    return false;
  }
  SUCHERECORD(index, key);
  return error_ == 0;
}

void XSAM::GET(int index, std::int32_t position) {
  if (!open_) return set_error(e::kNotOpen, "", "GET");
  if (position < 1 || position > layout_.capacity)
    return set_error(e::kBadSlot, runtime::LONGINT_TEXT(position), "GET");
  if (!valid_index(index)) return set_error(e::kBadIndex, runtime::INT_TEXT(index), "GET");
  const std::uint16_t slot = order_[index - 1][position - 1];
  if (slot == 0) return set_error(e::kUnusedSlot, "", "GET");
  READSATZ(slot);
  if (error_ != 0) {
    has_current_ = false;
    return;
  }
  has_current_ = true;
  current_index_ = index;
  current_position_ = position;
}

void XSAM::FIRST(int index) {
  if (!open_) return set_error(e::kNotOpen, "", "FIRST");
  if (!valid_index(index)) return set_error(e::kBadIndex, runtime::INT_TEXT(index), "FIRST");
  has_current_ = false;
  if (order_[index - 1][0] == 0) return set_error(e::kEmpty, "", "FIRST");
  GET(index, 1);
}

void XSAM::LAST(int index) {
  if (!open_) return set_error(e::kNotOpen, "", "LAST");
  if (!valid_index(index)) return set_error(e::kBadIndex, runtime::INT_TEXT(index), "LAST");
  has_current_ = false;
  const std::vector<std::uint16_t>& table = order_[index - 1];
  if (table[0] == 0) return set_error(e::kEmpty, "", "LAST");
  // Every entry from order_used_ on is zero.
  std::int32_t p = order_used_[index - 1];
  while (table[p - 1] == 0) --p;
  GET(index, p);
}

void XSAM::PLUS() {
  if (!open_) return set_error(e::kNotOpen, "", "PLUS");
  if (!has_current_) return set_error(e::kNoCurrent, "", "PLUS");
  const std::int32_t p = current_position_ + 1;
  if (p <= layout_.capacity && order_[current_index_ - 1][p - 1] != 0) return GET(current_index_, p);
  has_current_ = false;
  set_error(e::kPastEnd, "", "PLUS");
}

void XSAM::MINUS() {
  if (!open_) return set_error(e::kNotOpen, "", "MINUS");
  if (!has_current_) return set_error(e::kNoCurrent, "", "MINUS");
  const std::int32_t p = current_position_ - 1;
  if (p != 0) return GET(current_index_, p);
  has_current_ = false;
  set_error(e::kBeforeStart, "", "MINUS");
}

bool XSAM::HASNEXT() const {
  return open_ && has_current_ && current_position_ < layout_.capacity &&
         order_[current_index_ - 1][current_position_] != 0;
}

bool XSAM::HASPREV() const { return open_ && has_current_ && current_position_ != 1; }

}  // namespace recfiles
