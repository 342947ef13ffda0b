// REORGANISATION: rebuilds the allocation table and the key areas from the records (part
// 1), then the order tables from the keys (part 2), each reporting its progress. A slot is
// used exactly when its record's first key is not blank, the rule ADDREC keeps.
#include <algorithm>
#include <vector>

#include "recfiles/xsam.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

// Inserting the used slots one after the other in ascending slot order, each before every
// record whose key begins with the new key's non-blank part, gives the keys in ascending
// order, equal keys in descending slot order, provided that no key holds a character below
// the blank (such a key sorts below the new key's padding) and the whole key takes part in
// the comparison (keys of at most 80 characters, plain character order). Such tables are
// sorted at once; any other file is rebuilt by inserting, as the result must be the same.
bool XSAM::plain_key_order() const {
  if (!plain_compare_) return false;  // a key comparison of its own
  for (int j = 1; j <= layout_.n; ++j) {
    if (key_length(j) > 80) return false;
    for (std::size_t s = 0; s < allocation_.size(); ++s) {
      if (allocation_[s] != kSlotUsed) continue;
      for (unsigned char ch : search_key(j, static_cast<std::int32_t>(s + 1)))
        if (ch < ' ') return false;
    }
  }
  return true;
}

void XSAM::sort_order_tables(const std::vector<std::int32_t>& slots) {
  for (int j = 1; j <= layout_.n; ++j) {
    std::vector<std::int32_t> order = slots;
    std::sort(order.begin(), order.end(), [this, j](std::int32_t a, std::int32_t b) {
      const int c = search_key(j, a).compare(search_key(j, b));
      return c < 0 || (c == 0 && a > b);
    });
    std::copy(order.begin(), order.end(), order_[j - 1].begin());
    order_used_[j - 1] = static_cast<std::int32_t>(order.size());
  }
}

void XSAM::REORGANISATION() {
  const auto c = static_cast<std::int32_t>(layout_.capacity);

  // The key areas are rebuilt in memory and written by the final FLUSH, so an interrupted
  // run leaves the file as it was and the next open starts again.
  defer_key_writes_ = true;
  auto run = [&]() -> bool {
    progress().reorganisation_part(1, file_name_, c);
    std::int32_t used = 0;
    for (std::int32_t s = 1; s <= c; ++s) {
      if (progress().escape_requested({})) {
        set_error_code(e::kEscape);
        return false;
      }
      progress().records_checked(s, used);
      READSATZ(s);
      if (error_ != 0) return false;
      for (int j = 1; j <= layout_.n; ++j) {
        SETINDEX(j, s, variable_key(j));
        if (error_ != 0) return false;
      }
      const bool blank =
          vars::VD_GET(vars::descriptor(key_vars_[0]), 1).find_first_not_of(' ') ==
          std::string::npos;
      allocation_[s - 1] = blank ? kSlotFree : kSlotUsed;
      if (!blank) ++used;
    }

    progress().reorganisation_part(2, file_name_, c);
    for (int j = 0; j < layout_.n; ++j) {
      std::fill(order_[j].begin(), order_[j].end(), 0);
      order_used_[j] = 0;
    }
    const bool by_sorting = plain_key_order();
    std::vector<std::int32_t> slots;
    std::int32_t sorted = 0;
    for (std::int32_t s = 1; s <= c; ++s) {
      if (progress().escape_requested({})) {
        set_error_code(e::kEscape);
        return false;
      }
      progress().records_checked(s, sorted);
      if (allocation_[s - 1] != kSlotUsed) continue;
      ++sorted;
      if (by_sorting) {
        slots.push_back(s);
        continue;
      }
      for (int j = 1; j <= layout_.n; ++j) {
        const std::string key = GETINDEX(j, s);
        if (error_ != 0) return false;
        const std::int32_t p = insertion_position(j, key);
        if (error_ != 0) return false;
        insert_order(j, p, s);
      }
    }
    if (by_sorting) sort_order_tables(slots);
    return true;
  };
  const bool rebuilt = run();
  defer_key_writes_ = false;
  if (rebuilt) {
    tables_changed_ = true;
    keys_pending_ = keys_on_disk_;
    FLUSH();
    progress().report(*this);
    progress().run_ended();
  } else {
    progress().report(*this);
  }
}

}  // namespace recfiles
