// Transfers of any length through NET_IO, in pieces of at most 32767 bytes each, so that
// tables of large files (order tables of more than 16383 slots) move as reliably as
// small ones. Results follow the NET_IO convention of the first failing piece.
#pragma once

#include <cstdint>

namespace recfiles {

[[nodiscard]] std::int16_t read_pieces(int handle, std::int64_t position, char* buffer,
                                       std::int64_t count);
[[nodiscard]] std::int16_t write_pieces(int handle, std::int64_t position, const char* buffer,
                                        std::int64_t count);
// count copies of c from position.
[[nodiscard]] std::int16_t fill_pieces(int handle, std::int64_t position, std::int64_t count,
                                       char c);

}  // namespace recfiles
