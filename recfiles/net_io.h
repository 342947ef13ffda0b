// NET_IO: the only place where the record-file modules touch files.
//
// Every operation returns a 16-bit result that the caller has to read (an unread one does
// not compile): 0 success, a positive DOS error number (2 file not found, 3 path not found,
// 4 no handle left, 5 access denied, ...), -1 when a transfer moved fewer bytes than asked
// for (end of file, full disk), and 1 from NET_READ_LONG_TEXT when the buffer is too small.
// What an operation reads or opens goes to its out-parameter. Single transfers count in 16
// bits: a count of 32768 or more is always reported as -1, so callers keep each transfer at
// 32767 bytes or less. Numbers on file are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime_state.h"

namespace recfiles {

inline constexpr std::int32_t kMaxTransfer = 32767;

void NET_IO_INIT();

[[nodiscard]] std::int16_t NET_DELETE(std::string_view name);
// The handle is 0 on failure.
[[nodiscard]] std::int16_t NET_CREATE(int& handle, std::string_view name);
[[nodiscard]] std::int16_t NET_OPEN_READ(int& handle, std::string_view name);    // deny none
[[nodiscard]] std::int16_t NET_OPEN_SHARED(int& handle, std::string_view name);  // deny write
[[nodiscard]] std::int16_t NET_OPEN_EXCL(int& handle, std::string_view name);    // deny all
// Writes the file's buffers to disk; the handle stays open and keeps its position.
[[nodiscard]] std::int16_t NET_COMMIT(int handle);
[[nodiscard]] std::int16_t NET_CLOSE(int handle);
// NET_CLOSE where the close's result can change nothing the caller reports: on the way out
// of an operation that already failed (that failure is the one reported), for a handle that
// only read, and for a file that is replaced or whose object goes away.
void close_unchecked(int handle);
[[nodiscard]] std::int16_t NET_SEEK(int handle, std::int32_t position);
[[nodiscard]] std::int16_t NET_WRITE(int handle, const void* buffer, std::int32_t count);
[[nodiscard]] std::int16_t NET_READ(int handle, void* buffer, std::int32_t count);
[[nodiscard]] std::int16_t NET_WRITE_TEXT(int handle, std::string_view text);
[[nodiscard]] std::int16_t NET_READ_TEXT(int handle, std::int32_t count, std::string& text);
[[nodiscard]] std::int16_t NET_WRITE_LONG_TEXT(int handle, const runtime::LongText& buffer);
[[nodiscard]] std::int16_t NET_READ_LONG_TEXT(int handle, std::int32_t count,
                                              runtime::LongText& buffer);
[[nodiscard]] std::int16_t NET_WRITE_WORD(int handle, std::int16_t value);
[[nodiscard]] std::int16_t NET_READ_WORD(int handle, std::int16_t& value);
[[nodiscard]] std::int16_t NET_WRITE_LONG(int handle, std::int32_t value);
[[nodiscard]] std::int16_t NET_READ_LONG(int handle, std::int32_t& value);
// count copies of c in pieces of 250 bytes; stops at the first failing piece.
[[nodiscard]] std::int16_t NET_FILL(int handle, std::int32_t count, char c);

// Positioned transfers with the same result convention; the file position stays where it
// was. The record-file objects use these, so one transfer is one system call.
[[nodiscard]] std::int16_t net_read_at(int handle, std::int64_t position, void* buffer,
                                       std::int32_t count);
[[nodiscard]] std::int16_t net_write_at(int handle, std::int64_t position, const void* buffer,
                                        std::int32_t count);

// ---- fault injection for tests ----------------------------------------------------------

// After `writes` more successful writes, the disk is full: the next write moves only half
// its bytes (result -1) and every later one none, until the faults are cleared.
void net_io_fail_writes_after(std::int64_t writes);
void net_io_clear_faults();
// Number of write transfers made in this context (fill pieces count one each).
std::int64_t net_io_write_count();

}  // namespace recfiles
