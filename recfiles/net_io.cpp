#include "recfiles/net_io.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/shared_files.h"
#include "runtime/context.h"
#include "runtime/startup.h"

namespace recfiles {

namespace {

// The module keeps no per-file state; only the simulated full disk of the tests.
struct NetIoState {
  std::int64_t writes_before_full = -1;  // -1: no fault planned
  bool disk_full = false;
  std::int64_t writes = 0;
};

NetIoState& state() { return runtime::ctx().module<NetIoState>(); }

std::int16_t dos(int error) { return static_cast<std::int16_t>(error); }

// The result of a transfer of count bytes, counted in 16 bits as DOS counts it.
std::int16_t finish(const platform::Transfer& t, std::int32_t count) {
  if (t.error != 0) return dos(t.error);
  if (count > kMaxTransfer) return -1;
  return t.done == static_cast<std::size_t>(count) ? 0 : -1;
}

// A count DOS cannot express moves nothing.
bool expressible(std::int32_t count) { return count >= 0 && count <= 0xFFFF; }

// How many of count bytes the (possibly simulated full) disk takes.
std::size_t allowed_bytes(std::size_t count) {
  auto& s = state();
  ++s.writes;
  if (s.disk_full) return 0;
  if (s.writes_before_full == 0) {
    s.disk_full = true;
    return count / 2;
  }
  if (s.writes_before_full > 0) --s.writes_before_full;
  return count;
}

platform::Transfer write_some(int handle, const std::int64_t* position, const void* buffer,
                              std::size_t count) {
  const std::size_t allowed = allowed_bytes(count);
  platform::Transfer t = position ? platform::shared_write_at(handle, *position, buffer, allowed)
                                  : platform::shared_write(handle, buffer, allowed);
  return t;
}

void open_with(platform::ShareMode mode, int& handle, std::string_view name,
               std::int16_t& result) {
  int fd = -1;
  result = dos(platform::shared_open(name, mode, fd));
  handle = result == 0 ? fd : 0;
}

}  // namespace

void NET_IO_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("NET_IO")); }

void NET_DELETE(std::string_view name, std::int16_t& result) {
  // DOS takes at most 64 bytes of name including its terminating zero.
  result = dos(platform::shared_delete(name.substr(0, 63)));
}

void NET_CREATE(int& handle, std::string_view name, std::int16_t& result) {
  int fd = -1;
  result = dos(platform::shared_create(name, fd));
  handle = result == 0 ? fd : 0;
}

void NET_OPEN_READ(int& handle, std::string_view name, std::int16_t& result) {
  open_with(platform::ShareMode::kRead, handle, name, result);
}

void NET_OPEN_SHARED(int& handle, std::string_view name, std::int16_t& result) {
  open_with(platform::ShareMode::kShared, handle, name, result);
}

void NET_OPEN_EXCL(int& handle, std::string_view name, std::int16_t& result) {
  open_with(platform::ShareMode::kExclusive, handle, name, result);
}

void NET_COMMIT(int handle, std::int16_t& result) { result = dos(platform::shared_commit(handle)); }

void NET_CLOSE(int handle, std::int16_t& result) { result = dos(platform::shared_close(handle)); }

void NET_SEEK(int handle, std::int32_t position, std::int16_t& result) {
  result = dos(platform::shared_seek(handle, position));
}

void NET_WRITE(int handle, const void* buffer, std::int32_t count, std::int16_t& result) {
  if (!expressible(count)) {
    result = -1;
    return;
  }
  result = finish(write_some(handle, nullptr, buffer, static_cast<std::size_t>(count)), count);
}

void NET_READ(int handle, void* buffer, std::int32_t count, std::int16_t& result) {
  if (!expressible(count)) {
    result = -1;
    return;
  }
  result = finish(platform::shared_read(handle, buffer, static_cast<std::size_t>(count)), count);
}

void net_write_at(int handle, std::int64_t position, const void* buffer, std::int32_t count,
                  std::int16_t& result) {
  if (!expressible(count)) {
    result = -1;
    return;
  }
  result = finish(write_some(handle, &position, buffer, static_cast<std::size_t>(count)), count);
}

void net_read_at(int handle, std::int64_t position, void* buffer, std::int32_t count,
                 std::int16_t& result) {
  if (!expressible(count)) {
    result = -1;
    return;
  }
  result = finish(
      platform::shared_read_at(handle, position, buffer, static_cast<std::size_t>(count)), count);
}

void NET_WRITE_TEXT(int handle, std::string_view text, std::int16_t& result) {
  NET_WRITE(handle, text.data(), static_cast<std::int32_t>(text.size()), result);
}

void NET_READ_TEXT(int handle, std::int32_t count, std::string& text, std::int16_t& result) {
  std::string buffer(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)), ' ');
  NET_READ(handle, buffer.data(), count, result);
  text = std::move(buffer);
}

void NET_WRITE_LONG_TEXT(int handle, const runtime::LongText& buffer, std::int16_t& result) {
  NET_WRITE(handle, buffer.chars.get(), buffer.used, result);
}

void NET_READ_LONG_TEXT(int handle, std::int32_t count, runtime::LongText& buffer,
                        std::int16_t& result) {
  if (count > buffer.capacity) {
    result = 1;
    return;
  }
  NET_READ(handle, buffer.chars.get(), count, result);
  if (result == 0) buffer.used = static_cast<std::uint16_t>(count);
}

void NET_WRITE_WORD(int handle, std::int16_t value, std::int16_t& result) {
  const auto u = static_cast<std::uint16_t>(value);
  const std::array<unsigned char, 2> b{static_cast<unsigned char>(u & 0xFF),
                                       static_cast<unsigned char>(u >> 8)};
  NET_WRITE(handle, b.data(), 2, result);
}

void NET_READ_WORD(int handle, std::int16_t& value, std::int16_t& result) {
  std::array<unsigned char, 2> b{};
  NET_READ(handle, b.data(), 2, result);
  if (result == 0) value = static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

void NET_WRITE_LONG(int handle, std::int32_t value, std::int16_t& result) {
  const auto u = static_cast<std::uint32_t>(value);
  std::array<unsigned char, 4> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  NET_WRITE(handle, b.data(), 4, result);
}

void NET_READ_LONG(int handle, std::int32_t& value, std::int16_t& result) {
  std::array<unsigned char, 4> b{};
  NET_READ(handle, b.data(), 4, result);
  if (result != 0) return;
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | b[i];
  value = static_cast<std::int32_t>(u);
}

void NET_FILL(int handle, std::int32_t count, char c, std::int16_t& result) {
  constexpr std::int32_t kPiece = 250;
  std::array<char, kPiece> block;
  block.fill(c);
  result = 0;
  while (count > kPiece) {
    NET_WRITE(handle, block.data(), kPiece, result);
    if (result != 0) return;
    count -= kPiece;
  }
  NET_WRITE(handle, block.data(), std::max<std::int32_t>(count, 0), result);
}

void net_io_fail_writes_after(std::int64_t writes) {
  auto& s = state();
  s.writes_before_full = writes;
  s.disk_full = false;
}

void net_io_clear_faults() {
  auto& s = state();
  s.writes_before_full = -1;
  s.disk_full = false;
}

std::int64_t net_io_write_count() { return state().writes; }

}  // namespace recfiles
