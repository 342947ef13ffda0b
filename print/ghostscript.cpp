#include "print/ghostscript.h"

#include <cerrno>

#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/shared_files.h"
#include "platform/temp_files.h"
#include "print/ports.h"

namespace print {

namespace {

// Safe mode (the PostScript may read and write no file but its output and what the
// options permit), no prompts, A4 whatever the PostScript asks for, pages as they are
// drawn, every font embedded (as a subset), so that the PDF looks the same everywhere. It
// runs in the document's directory and is given bare names there; "-f" makes the first
// input a file name even where it would look like an option.
std::vector<std::string> arguments(const PdfwriteRun& run, const std::string& output) {
  std::vector<std::string> args{kGhostscript,
                                "-q",
                                "-dSAFER",
                                "-dBATCH",
                                "-dNOPAUSE",
                                "-P-",
                                "-sDEVICE=pdfwrite",
                                "-sPAPERSIZE=a4",
                                "-dFIXEDMEDIA",
                                "-dAutoRotatePages=/None",
                                "-dEmbedAllFonts=true",
                                "-dSubsetFonts=true"};
  args.insert(args.end(), run.options.begin(), run.options.end());
  args.push_back("-sOutputFile=" + output);
  args.push_back("-f");
  args.insert(args.end(), run.inputs.begin(), run.inputs.end());
  return args;
}

std::string ghostscript_failure(const platform::ChildResult& r) {
  using Outcome = platform::ChildResult::Outcome;
  switch (r.outcome) {
    case Outcome::kExited:
      return std::string("Ghostscript meldet Fehler "_cp) + std::to_string(r.code);
    case Outcome::kNotFound:
      return std::string("Ghostscript (gs) nicht gefunden"_cp);
    case Outcome::kTimedOut:
      return std::string("Ghostscript: Zeitlimit überschritten"_cp);
    case Outcome::kSignalled:
      return std::string("Ghostscript abgebrochen (Signal "_cp) + std::to_string(r.code) + ")";
    case Outcome::kNotStarted:
      break;
  }
  return std::string("Ghostscript startet nicht"_cp);
}

}  // namespace

std::vector<std::string> ghostscript_arguments(const std::string& output, const std::string& input) {
  return arguments(PdfwriteRun{{}, {}, {input}, {}}, output);
}

std::string write_failure(bool disk_full) {
  return std::string(disk_full ? "Datenträger voll"_cp : "Schreibfehler"_cp);
}

bool run_pdfwrite(const PdfwriteRun& run, std::string& output, std::string& failure) {
  output.clear();
  std::string pdf;
  int fd = -1;
  if (const int err = platform::create_temp_beside(run.document, kPdfTempPrefix, ".pdf", pdf, fd);
      err != 0) {
    failure = write_failure(err == ENOSPC || err == EDQUOT);
    return false;
  }
  // Ghostscript writes into the file as it is and keeps its mode.
  const int mode_err = platform::set_default_mode(fd);
  platform::shared_close(fd);
  if (mode_err != 0) {
    platform::remove_temp(pdf);
    failure = write_failure(false);
    return false;
  }
  const platform::ChildResult result = platform::run_child_process(
      arguments(run, platform::base_name_of(pdf)), platform::directory_of(run.document),
      run.limit);
  if (!result.succeeded()) {
    platform::remove_temp(pdf);
    failure = ghostscript_failure(result);
    return false;
  }
  if (platform::plain_file_size(pdf) <= 0) {
    platform::remove_temp(pdf);
    failure = std::string("Ghostscript lieferte kein PDF"_cp);
    return false;
  }
  output = pdf;
  return true;
}

}  // namespace print
