#include "print/ports.h"

#include <algorithm>
#include <chrono>

#include "platform/cp437.h"
#include "platform/cups_printer.h"
#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "runtime/text.h"

namespace print {

namespace {

constexpr std::int16_t kFileNotOpened = -2, kDeviceNotOpened = -4;

// "NUL" in any spelling: accepts every byte and writes nothing.
class NullPort : public Port {
 public:
  PortKind kind() const override { return PortKind::kFile; }
  bool put(std::uint8_t) override { return true; }
  std::size_t write(std::string_view bytes) override { return bytes.size(); }
  bool close() override { return true; }
};

// A file written through the shared-file layer (so the DOS sharing rules hold). Bytes are
// held back and written in blocks of at least kBlock, and whatever is held at a flush. At a
// page end they are written too, unless the disk has room set aside for them: the writes
// that can fail on a file are those that find no room, so a failure is seen at the latest
// there either way. The room is set aside kRoomAhead at a time and given back at close.
// The bytes of a run that did not reach the file are refused and may be offered again;
// those held from before stay held.
class FilePort : public Port {
 public:
  explicit FilePort(int fd) : fd_(fd) { pending_.reserve(kBlock); }
  ~FilePort() override { close(); }
  PortKind kind() const override { return PortKind::kFile; }
  bool put(std::uint8_t byte) override {
    const char c = static_cast<char>(byte);
    return write(std::string_view(&c, 1)) == 1;
  }
  std::size_t write(std::string_view bytes) override {
    if (fd_ < 0) return 0;
    pending_.append(bytes);
    if (pending_.size() < kBlock || write_pending()) return bytes.size();
    const std::size_t unwritten = std::min(bytes.size(), pending_.size());
    pending_.resize(pending_.size() - unwritten);
    return bytes.size() - unwritten;
  }
  bool flush() override { return fd_ >= 0 && write_pending(); }
  bool end_page() override {
    if (fd_ < 0) return false;
    if (pending_.size() <= room_) return true;
    // A file system that once set no room aside is not asked again during the run.
    if (may_reserve_ && platform::shared_reserve_room(fd_, pending_.size() + kRoomAhead)) {
      room_ = pending_.size() + kRoomAhead;
      reserved_ = true;
      return true;
    }
    may_reserve_ = false;
    return write_pending();
  }
  bool close() override {
    if (fd_ < 0) return true;
    const bool written = write_pending();
    if (reserved_) platform::shared_release_room(fd_);
    const bool closed = platform::shared_close(fd_) == 0;
    fd_ = -1;
    pending_.clear();
    return written && closed;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::size_t kRoomAhead = 256 * 1024;

  // Writes what is pending; what could not be written stays pending.
  bool write_pending() {
    if (pending_.empty()) return true;
    const platform::Transfer t = platform::shared_write(fd_, pending_.data(), pending_.size());
    pending_.erase(0, t.done);
    room_ -= std::min(room_, t.done);
    return t.error == 0 && pending_.empty();
  }

  int fd_;
  std::string pending_;
  std::size_t room_ = 0;  // bytes from the file position on that are sure to fit
  bool may_reserve_ = true;
  bool reserved_ = false;
};

// A printer port: each print run is one job on the CUPS destination the port name means,
// raw, or PostScript for a run of the PostScript driver. The job is created at the first
// byte, so a destination that does not take jobs refuses that byte and the caller can
// offer it again. Bytes go to the job in blocks.
//
// The port keeps the whole run: when a write breaks off, the job is dropped (a job without
// its complete document never prints), and the next byte starts a new job that is sent
// the run from its beginning. A BIOS port also refuses bytes while its printer is stopped
// (or cannot be asked), as a parallel port reports a printer that is off line; a DOS
// device hands its bytes to the queue, which holds them until the printer is enabled.
class CupsPort : public Port {
 public:
  CupsPort(PortKind kind, std::string destination, std::string what, platform::CupsFormat format)
      : kind_(kind),
        destination_(destination),
        job_(std::move(destination), format),
        what_(std::move(what)) {}
  ~CupsPort() override { close(); }
  PortKind kind() const override { return kind_; }

  bool put(std::uint8_t byte) override {
    if (closed_) return false;
    if (kind_ == PortKind::kBiosPort && !job_.active() && !printer_ready(true)) return false;
    if (!ensure_job()) return false;
    run_.push_back(static_cast<char>(byte));
    if (run_.size() - sent_ < kBlock) return true;
    if ((kind_ != PortKind::kBiosPort || printer_ready(false)) && send_pending()) return true;
    run_.pop_back();
    return false;
  }

  // Ends the job, also for a run the user aborted: what was sent stays printed.
  bool close() override {
    if (closed_) return true;
    closed_ = true;
    if (run_.empty()) return true;
    return ensure_job() && send_pending() && job_.finish();
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  static constexpr std::chrono::seconds kStateInterval{1};

  bool ensure_job() {
    if (job_.active()) return true;
    if (!job_.start(what_)) return false;
    sent_ = 0;  // a new job gets the run from its start
    return true;
  }

  bool send_pending() {
    if (!job_.write(std::string_view(run_).substr(sent_))) return false;
    sent_ = run_.size();
    return true;
  }

  // Asks the scheduler whether the printer would print; during a job at most once in
  // kStateInterval while the answers are good, and every time after a bad one.
  bool printer_ready(bool ask_now) {
    const auto now = std::chrono::steady_clock::now();
    if (!ask_now && checked_ && now - last_ready_ < kStateInterval) return true;
    const platform::CupsPrinterState s = platform::cups_printer_state(destination_);
    if (!s.known || s.stopped) return false;
    checked_ = true;
    last_ready_ = now;
    return true;
  }

  PortKind kind_;
  std::string destination_;
  platform::CupsJob job_;
  std::string what_;  // names the job, after the program's name
  std::string run_;   // every byte of the run accepted so far
  std::size_t sent_ = 0;  // how much of run_ the current job has
  bool closed_ = false;
  bool checked_ = false;
  std::chrono::steady_clock::time_point last_ready_{};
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

bool is_pdf_device(std::string_view d) {
  if (d.size() <= 4 || platform::is_null_device(d)) return false;
  return runtime::UPPER(d.substr(d.size() - 4)) == ".PDF";
}

OpenedPort open_port(const PortRequest& request) {
  const DeviceClass device = classify_device(request.device);
  if (device.kind == PortKind::kFile)
    return is_pdf_device(request.device) ? open_pdf_port(request) : open_file_port(request);
  return open_printer_port(request, device);
}

OpenedPort open_printer_port(const PortRequest& request, const DeviceClass& device) {
  const platform::CupsDestination d = platform::cups_destination_for_port(request.device);
  if (d.result != platform::CupsLookup::kFound) return {nullptr, kDeviceNotOpened};
  // A BIOS port's reset (flag I) sends nothing: a CUPS queue has no port to initialise,
  // and the printer itself is initialised by the driver's slot 2, which the caller sends.
  std::string what = cp437::to_utf8(runtime::TRIM(request.channel_name));
  if (what.empty()) what = request.device;
  return {std::make_unique<CupsPort>(
      device.kind, d.name, std::move(what),
      request.postscript ? platform::CupsFormat::kPostScript : platform::CupsFormat::kRaw)};
}

OpenedPort open_file_port(const PortRequest& request) {
  if (platform::is_null_device(request.device)) return {std::make_unique<NullPort>()};
  // An existing file is found whatever the case of its name; a new one is created under
  // the name as the channel writes it. A link is refused, never written through.
  const std::string path = platform::resolve_name(request.device);
  int fd = -1;
  bool opened = false;
  if (request.append && platform::shared_open_own(path, platform::ShareMode::kShared, fd) == 0) {
    opened = platform::shared_seek(fd, static_cast<std::int64_t>(file_size(path))) == 0;
    if (!opened) platform::shared_close(fd);
  }
  if (!opened) opened = platform::shared_create_own(path, fd) == 0;
  if (!opened) return {nullptr, kFileNotOpened};
  return {std::make_unique<FilePort>(fd)};
}

std::size_t Port::write(std::string_view bytes) {
  std::size_t taken = 0;
  while (taken < bytes.size() && put(static_cast<std::uint8_t>(bytes[taken]))) ++taken;
  return taken;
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
  return [log](const PortRequest& request) -> OpenedPort {
    ++log->opens;
    return {std::make_unique<TestPort>(log, classify_device(request.device).kind)};
  };
}

}  // namespace print
