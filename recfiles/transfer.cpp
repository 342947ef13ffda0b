#include "recfiles/transfer.h"

#include <algorithm>
#include <vector>

#include "recfiles/net_io.h"

namespace recfiles {

std::int16_t read_pieces(int handle, std::int64_t position, char* buffer, std::int64_t count) {
  std::int16_t result = 0;
  for (std::int64_t done = 0; done < count; done += kMaxTransfer) {
    const auto piece = static_cast<std::int32_t>(std::min<std::int64_t>(kMaxTransfer, count - done));
    result = net_read_at(handle, position + done, buffer + done, piece);
    if (result != 0) return result;
  }
  return result;
}

std::int16_t write_pieces(int handle, std::int64_t position, const char* buffer,
                          std::int64_t count) {
  std::int16_t result = 0;
  for (std::int64_t done = 0; done < count; done += kMaxTransfer) {
    const auto piece = static_cast<std::int32_t>(std::min<std::int64_t>(kMaxTransfer, count - done));
    result = net_write_at(handle, position + done, buffer + done, piece);
    if (result != 0) return result;
  }
  return result;
}

std::int16_t fill_pieces(int handle, std::int64_t position, std::int64_t count, char c) {
  const std::vector<char> block(static_cast<std::size_t>(std::min<std::int64_t>(count, kMaxTransfer)), c);
  std::int16_t result = 0;
  for (std::int64_t done = 0; done < count; done += kMaxTransfer) {
    const auto piece = static_cast<std::int32_t>(std::min<std::int64_t>(kMaxTransfer, count - done));
    result = net_write_at(handle, position + done, block.data(), piece);
    if (result != 0) return result;
  }
  return result;
}

}  // namespace recfiles
