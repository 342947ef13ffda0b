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

std::int16_t open_with(platform::ShareMode mode, int& handle, std::string_view name) {
  int fd = -1;
  const std::int16_t result = dos(platform::shared_open(name, mode, fd));
  handle = result == 0 ? fd : 0;
  return result;
}

}  // namespace

void NET_IO_INIT() { runtime::USE_MODUL(runtime::no_start_procedure, runtime::banner("NET_IO")); }

std::int16_t NET_DELETE(std::string_view name) {
  // DOS takes at most 64 bytes of name including its terminating zero.
  return dos(platform::shared_delete(name.substr(0, 63)));
}

std::int16_t NET_CREATE(int& handle, std::string_view name) {
  int fd = -1;
  const std::int16_t result = dos(platform::shared_create(name, fd));
  handle = result == 0 ? fd : 0;
  return result;
}

std::int16_t NET_OPEN_READ(int& handle, std::string_view name) {
  return open_with(platform::ShareMode::kRead, handle, name);
}

std::int16_t NET_OPEN_SHARED(int& handle, std::string_view name) {
  return open_with(platform::ShareMode::kShared, handle, name);
}

std::int16_t NET_OPEN_EXCL(int& handle, std::string_view name) {
  return open_with(platform::ShareMode::kExclusive, handle, name);
}

std::int16_t NET_COMMIT(int handle) { return dos(platform::shared_commit(handle)); }

std::int16_t NET_CLOSE(int handle) { return dos(platform::shared_close(handle)); }

void close_unchecked(int handle) { static_cast<void>(NET_CLOSE(handle)); }

std::int16_t NET_SEEK(int handle, std::int32_t position) {
  return dos(platform::shared_seek(handle, position));
}

std::int16_t NET_WRITE(int handle, const void* buffer, std::int32_t count) {
  if (!expressible(count)) return -1;
  return finish(write_some(handle, nullptr, buffer, static_cast<std::size_t>(count)), count);
}

std::int16_t NET_READ(int handle, void* buffer, std::int32_t count) {
  if (!expressible(count)) return -1;
  return finish(platform::shared_read(handle, buffer, static_cast<std::size_t>(count)), count);
}

std::int16_t net_write_at(int handle, std::int64_t position, const void* buffer,
                          std::int32_t count) {
  if (!expressible(count)) return -1;
  return finish(write_some(handle, &position, buffer, static_cast<std::size_t>(count)), count);
}

std::int16_t net_read_at(int handle, std::int64_t position, void* buffer, std::int32_t count) {
  if (!expressible(count)) return -1;
  return finish(
      platform::shared_read_at(handle, position, buffer, static_cast<std::size_t>(count)), count);
}

std::int16_t NET_WRITE_TEXT(int handle, std::string_view text) {
  return NET_WRITE(handle, text.data(), static_cast<std::int32_t>(text.size()));
}

std::int16_t NET_READ_TEXT(int handle, std::int32_t count, std::string& text) {
  std::string buffer(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)), ' ');
  const std::int16_t result = NET_READ(handle, buffer.data(), count);
  text = std::move(buffer);
  return result;
}

std::int16_t NET_WRITE_LONG_TEXT(int handle, const runtime::LongText& buffer) {
  return NET_WRITE(handle, buffer.chars.get(), buffer.used);
}

std::int16_t NET_READ_LONG_TEXT(int handle, std::int32_t count, runtime::LongText& buffer) {
  if (count > buffer.capacity) return 1;
  const std::int16_t result = NET_READ(handle, buffer.chars.get(), count);
  if (result == 0) buffer.used = static_cast<std::uint16_t>(count);
  return result;
}

std::int16_t NET_WRITE_WORD(int handle, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  const std::array<unsigned char, 2> b{static_cast<unsigned char>(u & 0xFF),
                                       static_cast<unsigned char>(u >> 8)};
  return NET_WRITE(handle, b.data(), 2);
}

std::int16_t NET_READ_WORD(int handle, std::int16_t& value) {
  std::array<unsigned char, 2> b{};
  const std::int16_t result = NET_READ(handle, b.data(), 2);
  if (result == 0) value = static_cast<std::int16_t>(b[0] | (b[1] << 8));
  return result;
}

std::int16_t NET_WRITE_LONG(int handle, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  std::array<unsigned char, 4> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  return NET_WRITE(handle, b.data(), 4);
}

std::int16_t NET_READ_LONG(int handle, std::int32_t& value) {
  std::array<unsigned char, 4> b{};
  const std::int16_t result = NET_READ(handle, b.data(), 4);
  if (result != 0) return result;
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | b[i];
  value = static_cast<std::int32_t>(u);
  return result;
}

std::int16_t NET_FILL(int handle, std::int32_t count, char c) {
  constexpr std::int32_t kPiece = 250;
  std::array<char, kPiece> block;
  block.fill(c);
  while (count > kPiece) {
    const std::int16_t result = NET_WRITE(handle, block.data(), kPiece);
    if (result != 0) return result;
    count -= kPiece;
  }
  return NET_WRITE(handle, block.data(), std::max<std::int32_t>(count, 0));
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
