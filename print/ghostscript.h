// Ghostscript's pdfwrite run that makes a PDF document beside its final name, shared by
// the plain PDF of a print run and the PDF/A-3 file that carries an e-invoice.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace print {

struct PdfwriteRun {
  std::string document;              // the final path; the output is made beside it
  std::vector<std::string> options;  // put before the inputs (PDF/A settings, permissions)
  std::vector<std::string> inputs;   // bare names of files beside the document
  std::chrono::milliseconds limit{};
};

// Runs Ghostscript into a fresh hidden temporary file beside the document that has the
// mode of every file the program writes. True with output naming that file; else failure
// says why (CP437) and no temporary file is left.
bool run_pdfwrite(const PdfwriteRun& run, std::string& output, std::string& failure);

// "Datenträger voll" or "Schreibfehler" (CP437).
std::string write_failure(bool disk_full);

}  // namespace print
