// The next-record step shared by the printed and the screen list.
#pragma once

namespace print::lists::detail {

enum class Skip { kReady, kExhausted, kInterrupted };

// Reads on while the filter rejects the current record; stops when the source runs out
// or, between two rejected records, when ESC is waiting.
template <class List>
Skip skip_rejected(List& list) {
  while (!list.record_filter()) {
    list.read_next_record();
    if (list.status != 0) return Skip::kExhausted;
    if (list.esc_check()) return Skip::kInterrupted;
  }
  return Skip::kReady;
}

// Outputs the current record and reads on to the next listed one. more is 1 when a record
// is ready, 0 when the records are exhausted or ESC stopped the skipping (the result is
// then true). With page break set the current record is kept, to be offered again on the
// next page.
template <class List, class Output>
bool record_step(List& list, Output output) {
  list.more = 0;
  Skip skip = skip_rejected(list);
  if (skip != Skip::kReady) return skip == Skip::kInterrupted;
  output();
  list.first_line = false;
  if (!list.page_break) {
    list.read_next_record();
    if (list.status != 0) return false;
    skip = skip_rejected(list);
    if (skip != Skip::kReady) return skip == Skip::kInterrupted;
  }
  list.more = 1;
  return false;
}

}  // namespace print::lists::detail
