// Record changes: ADDREC, REWRITE and DELREC keep the allocation table, the key areas and
// the order tables in step with the records.
//
// Every change that touches the tables first commits the status byte "N" (MARK), before the
// first byte of a record or a key is written: a program that dies in the middle leaves a
// file that the next open rebuilds from its records.
#include <algorithm>

#include "recfiles/xsam.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

namespace {

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void XSAM::insert_order(int index, std::int32_t position, std::int32_t slot) {
  std::vector<std::uint16_t>& table = order_[index - 1];
  std::int32_t& used = order_used_[index - 1];
  const auto c = static_cast<std::int32_t>(layout_.capacity);
  if (table[position - 1] != 0) {
    // Entries position .. C-1 move up one place and entry C drops out; the entries from
    // `used` on are zero, so only those before it move.
    const std::int32_t end = std::min(used, c - 1);
    if (end >= position)
      std::move_backward(table.begin() + (position - 1), table.begin() + end,
                         table.begin() + end + 1);
    used = std::min(used + 1, c);
  } else {
    used = std::max(used, position);
  }
  table[position - 1] = static_cast<std::uint16_t>(slot);
}

bool XSAM::remove_order(int index, std::int32_t slot) {
  std::vector<std::uint16_t>& table = order_[index - 1];
  std::int32_t& used = order_used_[index - 1];
  const auto end = table.begin() + used;
  const auto it = std::find(table.begin(), end, static_cast<std::uint16_t>(slot));
  if (it == end) return false;
  std::move(it + 1, end, it);
  table[used - 1] = 0;
  --used;
  return true;
}

void XSAM::count_order_entries() {
  for (int i = 0; i < layout_.n; ++i) {
    const OrderTable& table = order_[i];
    auto used = static_cast<std::int32_t>(table.size());
    while (used > 0 && table[used - 1] == 0) --used;
    order_used_[i] = used;
  }
}

std::int32_t XSAM::insertion_position(int index, std::string_view key) {
  return POSRECORD(index, key, PosMode::kInsert);
}

void XSAM::ADDREC() {
  if (!open_) return set_error(e::kNotOpen, "", "ADDREC");
  if (!file_is_ours("ADDREC")) return;
  if (all_blank(vars::VD_GET(vars::descriptor(key_vars_[0]), 1)))
    return set_error(e::kBlankKey, "", "ADDREC");
  std::int32_t slot = NEXTFREESATZ();
  // A full file grows when it can; otherwise the file-full error stands.
  if (error_ == e::kFileFull && enlarge()) slot = NEXTFREESATZ();
  if (error_ != 0) return;
  MARK();
  if (error_ != 0) return;
  WRITESATZ(slot);
  if (error_ != 0) {
    damaged_ = true;
    return;
  }
  std::array<std::string, kMaxIndexes> keys;
  for (int i = 1; i <= layout_.n; ++i) {
    keys[i - 1] = variable_key(i);
    SETINDEX(i, slot, keys[i - 1]);
    if (error_ != 0) {
      damaged_ = true;
      return;
    }
  }
  allocation_[slot - 1] = kSlotUsed;
  current_index_ = 1;
  for (int i = 1; i <= layout_.n; ++i) {
    const std::int32_t p = insertion_position(i, keys[i - 1]);
    if (error_ != 0) {
      damaged_ = true;
      return;
    }
    insert_order(i, p, slot);
    if (i == 1) current_position_ = p;
  }
  has_current_ = true;
  error_ = 0;
}

void XSAM::REWRITE() {
  if (!open_) return set_error(e::kNotOpen, "", "REWRITE");
  if (!file_is_ours("REWRITE")) return;
  if (!has_current_) return set_error(e::kNoCurrent, "", "REWRITE");
  const std::int32_t slot = order_[current_index_ - 1][current_position_ - 1];
  std::array<std::string, kMaxIndexes> keys;
  bool same = true;
  for (int i = 1; i <= layout_.n; ++i) {
    keys[i - 1] = variable_key(i);
    const std::string_view stored = search_key(i, slot);
    same = same && stored == std::string_view(keys[i - 1]).substr(0, stored.size());
  }
  if (same) {
    // The tables stay valid: the record alone is written and the status byte kept.
    WRITESATZ(slot);
    return;
  }
  if (all_blank(vars::VD_GET(vars::descriptor(key_vars_[0]), 1)))
    return set_error(e::kBlankKey, "", "REWRITE");
  MARK();
  if (error_ != 0) return;
  WRITESATZ(slot);
  if (error_ != 0) {
    damaged_ = true;
    return;
  }
  for (int i = 1; i <= layout_.n; ++i) {
    SETINDEX(i, slot, keys[i - 1]);
    if (error_ != 0) {
      damaged_ = true;
      return;
    }
  }
  for (int i = 1; i <= layout_.n; ++i)
    if (!remove_order(i, slot)) damaged_ = true;
  for (int i = 1; i <= layout_.n; ++i) {
    const std::int32_t p = insertion_position(i, keys[i - 1]);
    if (error_ != 0) {
      damaged_ = true;
      has_current_ = false;
      return;
    }
    insert_order(i, p, slot);
    if (i == current_index_) current_position_ = p;
  }
  has_current_ = true;
  error_ = 0;
}

void XSAM::DELREC() {
  if (!open_) return set_error(e::kNotOpen, "", "DELREC");
  if (!file_is_ours("DELREC")) return;
  if (!has_current_) return set_error(e::kNoCurrent, "", "DELREC");
  CLEARVARS();
  has_current_ = false;
  const std::int32_t slot = order_[current_index_ - 1][current_position_ - 1];
  MARK();
  if (error_ != 0) return;
  WRITESATZ(slot);  // the empty values over the record
  if (error_ != 0) {
    damaged_ = true;
    return;
  }
  for (int i = 1; i <= layout_.n; ++i) {
    SETINDEX(i, slot, vars::VD_EMPTY(vars::descriptor(key_vars_[i - 1])));
    if (error_ != 0) {
      damaged_ = true;
      return;
    }
  }
  allocation_[slot - 1] = kSlotFree;
  for (int i = 1; i <= layout_.n; ++i)
    if (!remove_order(i, slot)) damaged_ = true;
  error_ = 0;
}

}  // namespace recfiles
