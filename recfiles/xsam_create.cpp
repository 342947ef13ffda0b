// ERZEUGEN: writes a new file at its full size, every slot an empty record, with a
// progress report; ESC stops it and removes the half-written file.
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/shared_files.h"
#include "recfiles/creation_files.h"
#include "recfiles/drive.h"
#include "recfiles/net_io.h"
#include "recfiles/open_error.h"
#include "recfiles/transfer.h"
#include "recfiles/xsam.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace recfiles {

namespace e = xsam_error;

void XSAM::ERZEUGEN() {
  const std::int64_t size = layout_.file_size;
  switch (check_free_space(file_name_, size)) {
    case SpaceCheck::kInvalidDrive:
      return set_error(e::kBadDrive, file_name_, "ERZEUGEN");
    case SpaceCheck::kTooLittle:
      return set_error(e::kNoSpace, "", "ERZEUGEN");
    case SpaceCheck::kEnough:
      break;
  }
  const std::int64_t c = layout_.capacity;
  progress_->creation_started(file_name_, static_cast<std::int32_t>(c), FileType::kIndexed);

  error_ = 0;
  int handle = 0;
  // The file is written under its creation name and gets its name only when complete.
  const auto created = static_cast<std::int16_t>(create_under_creation_name(file_name_, handle));
  if (created != 0) return set_error(create_failure(created).code, "", "ERZEUGEN");
  // A creation that cannot finish removes its file, so the next OPEN_IO starts afresh.
  auto close_and_delete = [&] {
    close_unchecked(handle);
    remove_creation_leftover(file_name_);
  };

  // The header padded to exactly 3600 bytes, then "X" and the free allocation table.
  std::vector<vars::Descriptor> keys, fields;
  for (int i = 0; i < layout_.n; ++i) keys.push_back(vars::descriptor(key_vars_[i]));
  for (int j = 0; j < layout_.m; ++j) fields.push_back(vars::descriptor(fields_[j]));
  const std::string header = encode_xsam_header(layout_, description_, keys, fields);
  if (write_pieces(handle, 0, header.data(), kHeaderBytes) != 0) {
    close_and_delete();
    return set_error(e::kWrite, "", "ERZEUGEN");
  }
  std::string start(static_cast<std::size_t>(1 + c), kSlotFree);
  start[0] = kStatusUnfinished;
  if (write_pieces(handle, kStatusOffset, start.data(), 1 + c) != 0) {
    close_and_delete();
    open_ = false;
    return set_error(e::kWrite, "", "ERZEUGEN");
  }
  for (int i = 0; i < layout_.n; ++i) {
    if (fill_pieces(handle, layout_.key_offset[i], layout_.key_length[i] * c, ' ') != 0 ||
        fill_pieces(handle, layout_.order_offset[i], 2 * c, '\0') != 0) {
      close_and_delete();
      return set_error(e::kWrite, "", "ERZEUGEN");
    }
  }

  // Every slot holds the same empty record, so records go out several to a transfer.
  CLEARVARS();
  const std::int64_t length = layout_.record_length;
  std::string record;
  for (int nr : record_variables()) {
    const std::span<char> area = vars::value_area(vars::descriptor(nr));
    record.append(area.data(), area.size());
  }
  const std::int64_t per_piece = std::max<std::int64_t>(1, kMaxTransfer / length);
  std::string block;
  for (std::int64_t k = 0; k < per_piece; ++k) block += record;
  std::int64_t pending = 0;
  const std::function<void()> on_input_end = close_and_delete;  // made once, not per slot
  for (std::int64_t s = 1; s <= c; ++s) {
    if (progress_->escape_requested(on_input_end)) {
      set_error_code(e::kEscape);
      close_and_delete();
      return;
    }
    progress_->record_reached(static_cast<std::int32_t>(s));
    if (++pending < per_piece && s < c) continue;
    const std::int64_t first = s - pending + 1;
    if (write_pieces(handle, layout_.data_offset + (first - 1) * length, block.data(),
                     pending * length) != 0) {
      set_error(e::kWrite, "S:" + runtime::LONGINT_TEXT(static_cast<std::int32_t>(first)),
                "WRITESATZ");
      close_and_delete();
      return;
    }
    pending = 0;
  }

  // The file has no name until it is complete and committed, so one commit takes body and
  // status to the disk together before the file gets its name.
  const char done = kStatusConsistent;
  if (net_write_at(handle, kStatusOffset, &done, 1) != 0 || NET_COMMIT(handle) != 0) {
    set_error(e::kWrite, "", "ERZEUGEN");
    close_and_delete();
    return;
  }
  // Another program that created the file first wins; this one opens that file.
  const int published = publish_creation(file_name_);
  if (published != 0) {
    close_and_delete();
    if (published != platform::kDosFileExists) return set_error(e::kWrite, "", "ERZEUGEN");
  } else {
    if (NET_CLOSE(handle) != 0) return set_error(e::kWrite, "", "ERZEUGEN");
  }
  error_ = 0;
  progress_->run_ended();
}

}  // namespace recfiles
