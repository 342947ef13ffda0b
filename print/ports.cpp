#include "print/ports.h"

#include <cstdio>

#include "platform/dos_files.h"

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

class FilePort : public Port {
 public:
  explicit FilePort(std::FILE* f) : file_(f) {}
  ~FilePort() override { close(); }
  PortKind kind() const override { return PortKind::kFile; }
  bool put(std::uint8_t byte) override {
    if (file_ == nullptr) return false;
    if (std::fputc(byte, file_) != EOF) return true;
    std::clearerr(file_);
    return false;
  }
  bool close() override {
    if (file_ == nullptr) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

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
  std::FILE* f = std::fopen(path.c_str(), request.append ? "ab" : "wb");
  if (f == nullptr) {
    status = kFileNotOpened;
    return nullptr;
  }
  status = 0;
  return std::make_unique<FilePort>(f);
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
