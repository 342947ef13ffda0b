// A PDF document as a port: the run is kept as PostScript and turned into PDF by
// Ghostscript at close (see open_pdf_port in ports.h).
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "platform/temp_files.h"
#include "print/ghostscript.h"
#include "print/ports.h"

namespace print {

namespace {

constexpr std::int16_t kFileNotOpened = -2, kFileExists = -3;

class PdfPort : public Port {
 public:
  PdfPort(std::string document, std::string spool, int fd, std::chrono::milliseconds limit,
          bool keep_spool)
      : document_(std::move(document)),
        spool_(std::move(spool)),
        fd_(fd),
        limit_(limit),
        keep_spool_(keep_spool) {
    pending_.reserve(kBlock);
  }
  // A document that was not finished leaves nothing behind.
  ~PdfPort() override {
    if (fd_ >= 0) platform::shared_close(fd_);
    if (!finished_) {
      platform::remove_temp(spool_);
      platform::remove_temp(pdf_);
    }
  }
  PdfPort(const PdfPort&) = delete;
  PdfPort& operator=(const PdfPort&) = delete;

  PortKind kind() const override { return PortKind::kFile; }

  bool put(std::uint8_t byte) override {
    const char c = static_cast<char>(byte);
    return write(std::string_view(&c, 1)) == 1;
  }
  // The bytes of a run that did not reach the PostScript are refused.
  std::size_t write(std::string_view bytes) override {
    if (fd_ < 0) return 0;
    pending_.append(bytes);
    lost_byte_ = pending_.size() >= kBlock && !write_pending();
    if (!lost_byte_) return bytes.size();
    const std::size_t unwritten = std::min(bytes.size(), pending_.size());
    pending_.resize(pending_.size() - unwritten);
    return bytes.size() - unwritten;
  }
  // Until a flush that failed is made good, the PostScript is not the whole run.
  bool flush() override {
    if (fd_ < 0) return false;
    lost_byte_ = !write_pending();
    return !lost_byte_;
  }

  // Each step is done once: a retry takes up at the step that failed.
  bool close() override {
    if (finished_) return true;
    // The run was given up at a byte that could not be written (a full disk): what the
    // PostScript holds is not the document, and no PDF is made of it.
    if (lost_byte_) return false;
    if (fd_ >= 0) {
      if (!write_pending()) return false;
      const int fd = fd_;
      fd_ = -1;
      if (platform::shared_close(fd) != 0) return fail(write_failure(false));
    }
    if (written_ == 0) {  // nothing was printed: no document
      platform::remove_temp(spool_);
      finished_ = true;
      return true;
    }
    if (!make_pdf()) return false;
    // Once renamed the document is there, complete, even if the directory could not be
    // committed after it.
    if (const int err = platform::commit_temp_as(pdf_, document_);
        err != 0 && platform::plain_file_size(pdf_) >= 0)
      return fail(write_failure(err == ENOSPC || err == EDQUOT));
    pdf_.clear();
    if (!keep_spool_) platform::remove_temp(spool_);
    finished_ = true;
    made_ = true;
    return true;
  }

  std::string failure() const override { return failure_; }
  std::optional<SpooledPdf> spooled() const override {
    if (!made_ || !keep_spool_) return std::nullopt;
    return SpooledPdf{document_, spool_};
  }
  bool close_can_retry() const override { return !finished_ && !lost_byte_; }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  bool fail(std::string why) {
    failure_ = std::move(why);
    return false;
  }

  // Writes what is pending; what could not be written stays pending for the next try.
  bool write_pending() {
    if (pending_.empty()) return true;
    const platform::Transfer t = platform::shared_write(fd_, pending_.data(), pending_.size());
    pending_.erase(0, t.done);
    written_ += t.done;
    if (t.error == 0 && pending_.empty()) return true;
    return fail(write_failure(t.error == 0));
  }

  // Ghostscript writes the PDF under a fresh temporary name; a failed run leaves none.
  bool make_pdf() {
    platform::remove_temp(pdf_);
    PdfwriteRun run{document_, {}, {platform::base_name_of(spool_)}, limit_};
    return run_pdfwrite(run, pdf_, failure_);
  }

  std::string document_;  // the PDF's path
  std::string spool_;     // the PostScript of the run
  std::string pdf_;       // Ghostscript's output until it is renamed
  int fd_;
  std::chrono::milliseconds limit_;
  std::string pending_;
  std::size_t written_ = 0;
  std::string failure_;
  bool lost_byte_ = false;  // the last bytes offered or flushed could not be written
  bool finished_ = false;
  bool keep_spool_;    // the PostScript stays for a later hybrid PDF
  bool made_ = false;  // the document was made from the whole run
};

}  // namespace

OpenedPort open_pdf_port(const PortRequest& request) {
  // An existing document is replaced whatever the case of its name (unless the request
  // keeps it); a new one is made under the name as the channel writes it.
  std::string document = platform::resolve_name(request.device);
  if (request.keep_existing && platform::plain_file_size(document) >= 0)
    return {nullptr, kFileExists};
  std::string spool;
  int fd = -1;
  if (platform::create_temp_beside(document, kPdfTempPrefix, ".ps", spool, fd) != 0)
    return {nullptr, kFileNotOpened};
  return {std::make_unique<PdfPort>(std::move(document), std::move(spool), fd,
                                    request.pdf_time_limit, request.keep_spool)};
}

}  // namespace print
