// NET_IO: the only place where the record-file modules touch files.
//
// Every operation reports through a 16-bit result: 0 success, a positive DOS error number
// (2 file not found, 3 path not found, 4 no handle left, 5 access denied, ...), -1 when a
// transfer moved fewer bytes than asked for (end of file, full disk), and 1 from
// NET_READ_LONG_TEXT when the buffer is too small. Single transfers count in 16 bits: a
// count of 32768 or more is always reported as -1, so callers keep each transfer at
// 32767 bytes or less. Numbers on file are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime_state.h"

namespace recfiles {

inline constexpr std::int32_t kMaxTransfer = 32767;

void NET_IO_INIT();

void NET_DELETE(std::string_view name, std::int16_t& result);
// The handle is 0 on failure.
void NET_CREATE(int& handle, std::string_view name, std::int16_t& result);
void NET_OPEN_READ(int& handle, std::string_view name, std::int16_t& result);    // deny none
void NET_OPEN_SHARED(int& handle, std::string_view name, std::int16_t& result);  // deny write
void NET_OPEN_EXCL(int& handle, std::string_view name, std::int16_t& result);    // deny all
// Writes the file's buffers to disk; the handle stays open and keeps its position.
void NET_COMMIT(int handle, std::int16_t& result);
void NET_CLOSE(int handle, std::int16_t& result);
void NET_SEEK(int handle, std::int32_t position, std::int16_t& result);
void NET_WRITE(int handle, const void* buffer, std::int32_t count, std::int16_t& result);
void NET_READ(int handle, void* buffer, std::int32_t count, std::int16_t& result);
void NET_WRITE_TEXT(int handle, std::string_view text, std::int16_t& result);
void NET_READ_TEXT(int handle, std::int32_t count, std::string& text, std::int16_t& result);
void NET_WRITE_LONG_TEXT(int handle, const runtime::LongText& buffer, std::int16_t& result);
void NET_READ_LONG_TEXT(int handle, std::int32_t count, runtime::LongText& buffer,
                        std::int16_t& result);
void NET_WRITE_WORD(int handle, std::int16_t value, std::int16_t& result);
void NET_READ_WORD(int handle, std::int16_t& value, std::int16_t& result);
void NET_WRITE_LONG(int handle, std::int32_t value, std::int16_t& result);
void NET_READ_LONG(int handle, std::int32_t& value, std::int16_t& result);
// count copies of c in pieces of 250 bytes; stops at the first failing piece.
void NET_FILL(int handle, std::int32_t count, char c, std::int16_t& result);

// Positioned transfers with the same result convention; the file position stays where it
// was. The record-file objects use these, so one transfer is one system call.
void net_read_at(int handle, std::int64_t position, void* buffer, std::int32_t count,
                 std::int16_t& result);
void net_write_at(int handle, std::int64_t position, const void* buffer, std::int32_t count,
                  std::int16_t& result);

// ---- fault injection for tests ----------------------------------------------------------

// After `writes` more successful writes, the disk is full: the next write moves only half
// its bytes (result -1) and every later one none, until the faults are cleared.
void net_io_fail_writes_after(std::int64_t writes);
void net_io_clear_faults();
// Number of write transfers made in this context (fill pieces count one each).
std::int64_t net_io_write_count();

}  // namespace recfiles
