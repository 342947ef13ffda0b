// Ports: where the bytes of a print run go. The device name of the channel chooses one:
// a printer port (PRN, LPT1..4, BIOS_LPT1..4), the null device ("NUL" in any form), a PDF
// document (a file name ending in ".PDF") or a file that is created, overwritten or
// appended to.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

enum class PortKind { kDosDevice, kBiosPort, kFile };

// A PDF document made from a print run whose PostScript was kept beside it (a hidden
// ".print-*" file), so that a PDF/A-3 file can be made of the same run later.
struct SpooledPdf {
  std::string document;  // the PDF's path
  std::string spool;     // the run's PostScript
};

class Port {
 public:
  virtual ~Port() = default;
  virtual PortKind kind() const = 0;
  // Sends one byte; false when it did not reach the device (the caller may retry it).
  virtual bool put(std::uint8_t byte) = 0;
  // Sends a run of bytes in order and returns how many of them were taken; fewer than all
  // means the next one was refused, and the caller may offer the rest again. The default
  // sends them one by one.
  virtual std::size_t write(std::string_view bytes);
  // Hands on the bytes the port still holds back (at the end of a page, before a prompt);
  // false when they could not be written: they stay held, and a later flush or close tries
  // them again.
  virtual bool flush() { return true; }
  // The end of a page that no prompt follows: as flush, but a port may keep bytes back that
  // are sure to reach the device, so that a failure still shows at the latest here.
  virtual bool end_page() { return flush(); }
  // Ends the output; false when bytes still held back could not be written.
  virtual bool close() = 0;
  // Why the last put, write, flush or close failed (CP437, at most kFailureWidth characters), for the
  // error window; empty when the port has nothing to add to "Fehler beim Drucken!".
  virtual std::string failure() const { return {}; }
  // True when a close that failed may be called again: it then takes up where it failed.
  virtual bool close_can_retry() const { return false; }
  // The document and its kept PostScript after a close that made it (a PDF port asked to
  // keep the run); nothing otherwise.
  virtual std::optional<SpooledPdf> spooled() const { return std::nullopt; }
};

inline constexpr std::size_t kFailureWidth = 38;

// How long Ghostscript may take to turn one print run into a PDF before it is stopped.
inline constexpr std::chrono::milliseconds kPdfTimeLimit{120000};

// What the channel asks for. device is normalised: trimmed, upper case, no trailing ":",
// the counter already in place of "*".
struct PortRequest {
  std::string device;
  bool append = false;      // flag A
  bool initialise = false;  // flag I: reset a BIOS port
  std::string channel_name{};  // CP437; names the print job of a printer port
  // The run is PostScript: a printer port sends it as such, for the queue to convert.
  bool postscript = false;
  std::chrono::milliseconds pdf_time_limit = kPdfTimeLimit;  // for a PDF document
  bool keep_existing = false;  // a PDF document of that name that exists is not replaced
  bool keep_spool = false;     // a PDF document keeps the run's PostScript (spooled())
};

// What opening a port gives: the port and status 0, or on failure nullptr and the status
// -2 (file), -3 (a PDF document that is kept exists) or -4 (device).
struct [[nodiscard]] OpenedPort {
  std::unique_ptr<Port> port;
  std::int16_t status = 0;
};

// Opens a port for a request.
using PortFactory = std::function<OpenedPort(const PortRequest& request)>;

// How the device name is taken: a DOS printer device, a BIOS printer port, or a file.
struct DeviceClass {
  PortKind kind = PortKind::kFile;
  int bios_port = 0;  // 0 .. 3 for BIOS_LPT1 .. BIOS_LPT4
};
DeviceClass classify_device(std::string_view normalised_device);

// A file name ending in ".PDF" (the null device excepted): the run becomes a PDF document.
bool is_pdf_device(std::string_view normalised_device);

// The default factory: printer ports through open_printer_port, PDF documents through
// open_pdf_port, other files through open_file_port.
OpenedPort open_port(const PortRequest& request);

// A printer port: jobs on the CUPS destination the device name means (see
// platform/cups_printer.h), raw, or PostScript when the request says so. Status -4 when no scheduler answers or it has no such
// destination. The job of a run is created at its first byte and finished at close.
OpenedPort open_printer_port(const PortRequest& request, const DeviceClass& device);

// A file port (the null device for "NUL"); status -2 when the file cannot be opened. The
// bytes go to the file in blocks of at least 64 kB and at every flush, and at every page
// end unless the room for them is set aside on the disk, so that a failed write shows at the
// latest at the end of its page.
OpenedPort open_file_port(const PortRequest& request);

// A PDF document: the run (PostScript) is kept under a hidden temporary name beside the
// document, and at close Ghostscript's pdfwrite turns it into an A4 PDF with its fonts
// embedded, under another temporary name that is renamed to the document's name once it
// is complete; then the PostScript is removed. A PDF cannot be appended to: flag A starts
// a new document as well. A run without a byte gives no document, nor does a run given up
// at a byte that could not be written (close then fails for good). A close that fails
// otherwise (Ghostscript missing, failing or past request.pdf_time_limit, a full disk)
// names the cause in failure() and may be retried; a port dropped unfinished leaves no
// file behind. With request.keep_spool the PostScript stays beside the document after a
// close that made it (spooled() names both). Status -2 when the temporary file cannot be
// made, -3 when request.keep_existing and the document exists.
OpenedPort open_pdf_port(const PortRequest& request);

// The prefix of the temporary files of a PDF document (see platform::create_temp_beside),
// for removing what a run that was cut off left.
inline constexpr std::string_view kPdfTempPrefix = "print-";

// The program that makes the PDF, found in PATH.
inline constexpr const char* kGhostscript = "gs";
// Its argument vector for turning the PostScript file input into the PDF output, both
// names in the directory it runs in.
std::vector<std::string> ghostscript_arguments(const std::string& output, const std::string& input);

// A port for tests: bytes are kept in memory, and it can be told to refuse bytes.
struct TestPortLog {
  std::string bytes;  // every byte that was accepted
  // While bytes.size() == fail_at, the next `failures` bytes are refused.
  std::size_t fail_at = std::string::npos;
  int failures = 0;
  int refused = 0;  // bytes refused so far
  int opens = 0;
  int closes = 0;
};

class TestPort : public Port {
 public:
  TestPort(std::shared_ptr<TestPortLog> log, PortKind kind) : log_(std::move(log)), kind_(kind) {}
  PortKind kind() const override { return kind_; }
  bool put(std::uint8_t byte) override;
  bool close() override;

 private:
  std::shared_ptr<TestPortLog> log_;
  PortKind kind_;
};

// A factory that opens every device as a TestPort writing to log.
PortFactory test_port_factory(std::shared_ptr<TestPortLog> log);

}  // namespace print
