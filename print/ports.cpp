#include "print/ports.h"

#include "platform/dos_files.h"
#include "platform/shared_files.h"

namespace print {

namespace {

constexpr std::int16_t kFileNotOpened = -2, kDeviceNotOpened = -4;

// "NUL" in any spelling: accepts every byte and writes nothing.
class NullPort : public Port {
 public:
  PortKind kind() const override { return PortKind::kFile; }
  bool put(std::uint8_t) override { return true; }
  bool close() override { return true; }
};

// A file written through the shared-file layer (so the DOS sharing rules hold), in blocks:
// a byte that cannot be written is refused and may be offered again.
class FilePort : public Port {
 public:
  explicit FilePort(int fd) : fd_(fd) { pending_.reserve(kBlock); }
  ~FilePort() override { close(); }
  PortKind kind() const override { return PortKind::kFile; }
  bool put(std::uint8_t byte) override {
    if (fd_ < 0) return false;
    pending_.push_back(static_cast<char>(byte));
    if (pending_.size() < kBlock || write_pending()) return true;
    pending_.pop_back();
    return false;
  }
  bool close() override {
    if (fd_ < 0) return true;
    const bool written = write_pending();
    const bool closed = platform::shared_close(fd_) == 0;
    fd_ = -1;
    pending_.clear();
    return written && closed;
  }

 private:
  static constexpr std::size_t kBlock = 512;

  // Writes what is pending; what could not be written stays pending.
  bool write_pending() {
    if (pending_.empty()) return true;
    const platform::Transfer t = platform::shared_write(fd_, pending_.data(), pending_.size());
    pending_.erase(0, t.done);
    return t.error == 0 && pending_.empty();
  }

  int fd_;
  std::string pending_;
};

// The size of an existing file, for appending to it.
std::uint64_t file_size(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const platform::DirEntry& e : platform::find_entries(path))
    if (e.name == base) return e.size;
  return 0;
}

bool is_printer_digit(char c) { return c >= '1' && c <= '4'; }

}  // namespace

DeviceClass classify_device(std::string_view d) {
  if (d == "PRN") return {PortKind::kDosDevice, 0};
  if (d.size() == 4 && d.substr(0, 3) == "LPT" && is_printer_digit(d[3]))
    return {PortKind::kDosDevice, d[3] - '1'};
  if (d.size() == 9 && d.substr(0, 8) == "BIOS_LPT" && is_printer_digit(d[8]))
    return {PortKind::kBiosPort, d[8] - '1'};
  return {PortKind::kFile, 0};
}

std::unique_ptr<Port> open_port(const PortRequest& request, std::int16_t& status) {
  const DeviceClass device = classify_device(request.device);
  if (device.kind == PortKind::kFile) return open_file_port(request, status);
  return open_printer_port(request, device, status);
}

std::unique_ptr<Port> open_printer_port(const PortRequest&, const DeviceClass&,
                                        std::int16_t& status) {
  status = kDeviceNotOpened;
  return nullptr;
}

std::unique_ptr<Port> open_file_port(const PortRequest& request, std::int16_t& status) {
  if (platform::is_null_device(request.device)) {
    status = 0;
    return std::make_unique<NullPort>();
  }
  // An existing file is found whatever the case of its name; a new one is created under
  // the name as the channel writes it.
  const std::string path = platform::resolve_name(request.device);
  int fd = -1;
  bool opened = false;
  if (request.append && platform::shared_open(path, platform::ShareMode::kShared, fd) == 0) {
    opened = platform::shared_seek(fd, static_cast<std::int64_t>(file_size(path))) == 0;
    if (!opened) platform::shared_close(fd);
  }
  if (!opened) opened = platform::shared_create(path, fd) == 0;
  if (!opened) {
    status = kFileNotOpened;
    return nullptr;
  }
  status = 0;
  return std::make_unique<FilePort>(fd);
}

bool TestPort::put(std::uint8_t byte) {
  if (log_->failures > 0 && log_->bytes.size() == log_->fail_at) {
    --log_->failures;
    ++log_->refused;
    return false;
  }
  log_->bytes.push_back(static_cast<char>(byte));
  return true;
}

bool TestPort::close() {
  ++log_->closes;
  return true;
}

PortFactory test_port_factory(std::shared_ptr<TestPortLog> log) {
  return [log](const PortRequest& request, std::int16_t& status) -> std::unique_ptr<Port> {
    ++log->opens;
    status = 0;
    return std::make_unique<TestPort>(log, classify_device(request.device).kind);
  };
}

}  // namespace print
