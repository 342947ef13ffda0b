// SELECT: the record selection dialog of an XSAM file. The user types a search term into a
// small mask, the dialog positions on the first record at or after it in one index, and the
// user pages through the records in a record box until ENTER takes the record shown.
#pragma once

#include <string_view>

#include "recfiles/xsam.h"
#include "runtime/runtime_state.h"

namespace recfiles {

// Both masks are in the mask language and are built in STANDARDMASKE. Afterwards the
// file's error code is 0 when a record was chosen (it is the current record, its values
// are in the variables), 27 when the user left with ESC, or an error code: a record-file
// error (shown with XSAM_REPORT, at the first positioning or a later step) or a mask status.
void SELECT(XSAM& file, int index, const runtime::LongText& search_mask,
            const runtime::LongText& record_mask);
// The same with the masks as plain texts.
void SELECT(XSAM& file, int index, std::string_view search_mask, std::string_view record_mask);

}  // namespace recfiles
